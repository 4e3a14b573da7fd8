#include "platform/web/canvas_update.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

// The palette's 0xRRGGBB as a little-endian RGBA word (wasm is little-endian).
constexpr std::uint32_t rgba(std::uint32_t rgb)
{
    return 0xFF00'0000U | ((rgb & 0xFFU) << 16) | (rgb & 0xFF00U) | ((rgb >> 16) & 0xFFU);
}

constexpr std::array<std::uint32_t, 16> kCanvasColours = [] {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = rgba(kPalette[i]);
    return colours;
}();

}  // namespace

void CanvasUpdate::take(const Framebuffer& frame, const FrameChanges& changes)
{
    cover(changes);
    std::uint32_t* colour = colours_.data();
    for (const CanvasRectangle& rectangle : rectangles()) {
        for (int y = rectangle.top; y < rectangle.top + rectangle.height; ++y) {
            const std::uint8_t* row = &frame.pixels[Framebuffer::index(rectangle.left, y)];
            for (int x = 0; x < rectangle.width; ++x)
                *colour++ = kCanvasColours[row[x] & 0x0FU];
        }
    }
}

// A band's changed tiles make runs; a run right under one of the same columns goes on
// down as one rectangle, so a ring of four tiles is one upload, and a whole screen is one.
void CanvasUpdate::cover(const FrameChanges& changes)
{
    constexpr int tile = TileSet::tile;
    count_ = 0;
    for (int band = 0; band < TileSet::bands; ++band) {
        std::uint64_t pending = changes.band(band);
        while (pending != 0) {
            const int first = std::countr_zero(pending);
            const int end = first + std::countr_one(pending >> first);
            pending &= ~TileSet::columns_between(first * tile, (end - 1) * tile);
            const CanvasRectangle run{first * tile, band * tile, (end - first) * tile, tile};
            const auto listed = rectangles_.begin() + static_cast<std::ptrdiff_t>(count_);
            const auto above = std::find_if(rectangles_.begin(), listed, [&run](const CanvasRectangle& rectangle) {
                return rectangle.left == run.left && rectangle.width == run.width &&
                    rectangle.top + rectangle.height == run.top;
            });
            if (above != listed)
                above->height += tile;
            else
                rectangles_[count_++] = run;
        }
    }
}

}  // namespace platform
