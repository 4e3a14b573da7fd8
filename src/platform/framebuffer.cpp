#include "platform/framebuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

void Framebuffer::fill_rect(int left, int top, int right, int bottom, std::uint8_t colour)
{
    const auto fill_span = [&](int first, int last) {
        for (int y = top; y <= bottom; ++y)
            std::memset(&pixels[index(first, y)], colour, static_cast<std::size_t>(last - first) + 1);
    };
    if (colour != 0) {
        fill_span(left, right);
        touched(left, top, right, bottom);
        return;
    }
    const std::uint64_t columns = TileSet::columns_between(left, right);
    for (int band = top / TileSet::tile; band <= bottom / TileSet::tile; ++band) {
        const int band_top = std::max(top, band * TileSet::tile);
        const int band_bottom = std::min(bottom, band * TileSet::tile + TileSet::tile - 1);
        // Runs of tiles that are not black yet, each cut to the rectangle, found in
        // the band's bits rather than tile by tile.
        std::uint64_t pending = columns & ~black.band(band);
        while (pending != 0) {
            const int first_column = std::countr_zero(pending);
            const int end_column = first_column + std::countr_one(pending >> first_column);
            pending &= ~TileSet::columns_between(first_column * TileSet::tile, (end_column - 1) * TileSet::tile);
            const int first = std::max(left, first_column * TileSet::tile);
            const int last = std::min(right, end_column * TileSet::tile - 1);
            for (int y = band_top; y <= band_bottom; ++y)
                std::memset(&pixels[index(first, y)], 0, static_cast<std::size_t>(last - first) + 1);
            changes.mark_rect(first, band_top, last, band_bottom);
        }
        // The tiles the rectangle covers whole are black now.
        const int whole_left = (left + TileSet::tile - 1) / TileSet::tile;
        const int whole_right = (right + 1) / TileSet::tile - 1;
        const bool whole_height = band_top == band * TileSet::tile && band_bottom == band_top + TileSet::tile - 1;
        if (whole_height && whole_left <= whole_right)
            black.set_band(band,
                           black.band(band) |
                               TileSet::columns_between(whole_left * TileSet::tile, whole_right * TileSet::tile));
    }
}

}  // namespace platform
