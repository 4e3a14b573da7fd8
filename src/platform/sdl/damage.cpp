#include "platform/sdl/damage.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace platform::sdl {

namespace {

// A band's runs of changed tiles: at most one for every other tile.
struct Runs {
    std::array<Rect, FrameChanges::columns / 2> rects;
    std::size_t count = 0;
};

}  // namespace

void changed_areas(const FrameChanges& changes, std::vector<Rect>& areas)
{
    constexpr int tile = FrameChanges::tile;
    areas.clear();
    Runs above;  // the rectangles that reach down to this band
    for (int band_index = 0; band_index < FrameChanges::bands; ++band_index) {
        const int top = band_index * tile;
        Runs band;
        // The band's runs of changed tiles, found in its bits.
        for (std::uint64_t pending = changes.band(band_index); pending != 0;) {
            const int first = std::countr_zero(pending);
            const int count = std::countr_one(pending >> first);
            pending &= ~FrameChanges::columns_between(first * tile, (first + count - 1) * tile);
            Rect area{first * tile, top, count * tile, tile};
            // The same columns changed in the band above: grow that rectangle instead.
            for (std::size_t n = 0; n < above.count; ++n) {
                Rect& grown = above.rects[n];
                if (grown.w != 0 && grown.x == area.x && grown.w == area.w) {
                    area = Rect{grown.x, grown.y, grown.w, grown.h + tile};
                    grown.w = 0;
                    break;
                }
            }
            band.rects[band.count++] = area;
        }
        for (std::size_t n = 0; n < above.count; ++n) {
            if (above.rects[n].w != 0) {
                areas.push_back(above.rects[n]);
            }
        }
        above = band;
    }
    areas.insert(areas.end(), above.rects.begin(), above.rects.begin() + static_cast<std::ptrdiff_t>(above.count));
}

std::vector<Rect> changed_areas(const FrameChanges& changes)
{
    std::vector<Rect> areas;
    changed_areas(changes, areas);
    return areas;
}

}  // namespace platform::sdl
