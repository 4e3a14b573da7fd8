/*
 * Turns the changed boxes of a frame into a packed run of canvas-ready pixels, looking each
 * palette index up in a table built at compile time.
 */
#include "platform/present/canvas_update.h"

namespace platform {

namespace {

// The palette's 0xRRGGBB as a little-endian RGBA word (wasm is little-endian).
constexpr std::uint32_t rgba(std::uint32_t rgb)
{
    // Red and blue swap ends and alpha is opaque: 0x0000AA becomes 0xFFAA0000, bytes 00 00 AA FF
    // in memory.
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
    rectangles_.assign(changes.boxes().begin(), changes.boxes().end());
    std::uint32_t* colour = colours_.data();
    // `colour` runs on from box to box, so the boxes' areas together must not exceed one screen,
    // the size of `colours_`.
    for (const CanvasRectangle& rectangle : rectangles_) {
        for (int y = rectangle.top; y < rectangle.top + rectangle.height; ++y) {
            const std::uint8_t* row = &frame.pixels[Framebuffer::index(rectangle.left, y)];
            for (int x = 0; x < rectangle.width; ++x)
                *colour++ = kCanvasColours[row[x] & 0x0FU];
        }
    }
}

}  // namespace platform
