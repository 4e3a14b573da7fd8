#include "platform/sdl/damage.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace platform::sdl {

std::vector<Rect> changed_areas(const FrameChanges& changes)
{
    constexpr int tile = FrameChanges::tile;
    std::vector<Rect> areas;
    std::vector<Rect> band_above;  // the rectangles that reach down to this band
    std::vector<Rect> band;
    for (int band_index = 0; band_index < FrameChanges::bands; ++band_index) {
        const int top = band_index * tile;
        band.clear();
        // The band's runs of changed tiles, found in its bits.
        for (std::uint64_t pending = changes.band(band_index); pending != 0;) {
            const int first = std::countr_zero(pending);
            const int count = std::countr_one(pending >> first);
            pending &= ~FrameChanges::columns_between(first * tile, (first + count - 1) * tile);
            Rect area{first * tile, top, count * tile, tile};
            // The same columns changed in the band above: grow that rectangle instead.
            for (Rect& above : band_above) {
                if (above.w != 0 && above.x == area.x && above.w == area.w) {
                    area = Rect{above.x, above.y, above.w, above.h + tile};
                    above.w = 0;
                    break;
                }
            }
            band.push_back(area);
        }
        for (const Rect& finished : band_above) {
            if (finished.w != 0) {
                areas.push_back(finished);
            }
        }
        std::swap(band_above, band);
    }
    areas.insert(areas.end(), band_above.begin(), band_above.end());
    return areas;
}

}  // namespace platform::sdl
