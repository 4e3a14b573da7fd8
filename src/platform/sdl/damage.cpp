#include "platform/sdl/damage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::sdl {

namespace {

constexpr int kTile = 16;
constexpr int kWidth = Framebuffer::width;
constexpr int kHeight = Framebuffer::height;
constexpr int kColumns = kWidth / kTile;

}  // namespace

std::vector<Rect> changed_areas(const Framebuffer& before, const Framebuffer& after)
{
    std::vector<Rect> areas;
    std::vector<Rect> band_above;  // the rectangles that reach down to this band
    for (int top = 0; top < kHeight; top += kTile) {
        const int bottom = std::min(top + kTile, kHeight);
        std::array<bool, kColumns> changed{};
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* old_row = &before.pixels[static_cast<std::size_t>(y * kWidth)];
            const std::uint8_t* new_row = &after.pixels[static_cast<std::size_t>(y * kWidth)];
            if (std::memcmp(old_row, new_row, kWidth) == 0)
                continue;  // most rows, most of the time
            // Sixteen bytes a tile, as two words: no call, no branch.
            for (int column = 0; column < kColumns; ++column) {
                std::uint64_t a[2], b[2];
                std::memcpy(a, old_row + column * kTile, sizeof a);
                std::memcpy(b, new_row + column * kTile, sizeof b);
                changed[column] |= ((a[0] ^ b[0]) | (a[1] ^ b[1])) != 0;
            }
        }

        const bool any = std::find(changed.begin(), changed.end(), true) != changed.end();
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
