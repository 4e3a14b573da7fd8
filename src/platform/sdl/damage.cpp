#include "platform/sdl/damage.h"

#include <algorithm>
#include <array>

namespace platform::sdl {

namespace {

constexpr int kTile = FrameChanges::tile;
constexpr int kColumns = FrameChanges::columns;

}  // namespace

std::vector<Rect> changed_areas(const FrameChanges& changes)
{
    std::vector<Rect> areas;
    std::vector<Rect> band_above;  // the rectangles that reach down to this band
    for (int band_index = 0; band_index < FrameChanges::bands; ++band_index) {
        const int top = band_index * kTile;
        const int bottom = top + kTile;
        std::array<bool, kColumns> changed{};
        for (int column = 0; column < kColumns; ++column)
            changed[column] = changes.tile_changed(column, band_index);

        const bool any = changes.band(band_index) != 0;
        std::vector<Rect> band;
        for (int column = 0; any && column < kColumns;) {
            if (!changed[column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < kColumns && changed[column])
                ++column;
            Rect area{first * kTile, top, (column - first) * kTile, bottom - top};
            // The same columns changed in the band above: grow that rectangle instead.
            for (Rect& above : band_above)
                if (above.x == area.x && above.w == area.w && above.y + above.h == top) {
                    above.h += area.h;
                    area.w = 0;
                    band.push_back(above);
                    above.w = 0;
                    break;
                }
            if (area.w != 0)
                band.push_back(area);
        }
        for (const Rect& finished : band_above)
            if (finished.w != 0)
                areas.push_back(finished);
        band_above = std::move(band);
    }
    areas.insert(areas.end(), band_above.begin(), band_above.end());
    return areas;
}

Span scaled_span(int first, int last, int screen, int scaled)
{
    // Scaled pixel d shows screen pixel floor(d * screen / scaled): the first d whose
    // screen pixel is at least p is ceil(p * scaled / screen).
    const auto first_showing = [&](int p) {
        return static_cast<int>((static_cast<long long>(p) * scaled + screen - 1) / screen);
    };
    return Span{first_showing(first), first_showing(last)};
}

}  // namespace platform::sdl
