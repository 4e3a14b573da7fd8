#include "platform/web/canvas_update.h"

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
    Reaching above{};
    std::size_t reaching_above = 0;
    for (int band = 0; band < TileSet::bands; ++band) {
        Reaching here{};
        std::size_t reaching_here = 0;
        std::size_t next_above = 0;
        std::uint64_t pending = changes.band(band);
        while (pending != 0) {
            const int first = std::countr_zero(pending);
            const int end = first + std::countr_one(pending >> first);
            pending &= ~TileSet::columns_between(first * tile, (end - 1) * tile);
            const CanvasRectangle run{first * tile, band * tile, (end - first) * tile, tile};
            // Both lists run from left to right, so one pass over the band above finds it.
            while (next_above < reaching_above && rectangles_[above[next_above]].left < run.left)
                ++next_above;
            if (next_above < reaching_above) {
                CanvasRectangle& candidate = rectangles_[above[next_above]];
                if (candidate.left == run.left && candidate.width == run.width) {
                    candidate.height += tile;
                    here[reaching_here++] = above[next_above];
                    continue;
                }
            }
            here[reaching_here++] = static_cast<std::uint16_t>(count_);
            rectangles_[count_++] = run;
        }
        above = here;
        reaching_above = reaching_here;
    }
}

}  // namespace platform
