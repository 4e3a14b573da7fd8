#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

// A rectangle of the screen in pixels, as the page draws it: four 32-bit integers in
// this order (left, top, width, height), which web_host.js reads from the wasm memory.
using CanvasRectangle = Box;

// What a showing sends to the page's canvas: the changed boxes, and their pixels in the
// canvas's colours. Its storage holds a whole screen's worth and is kept from one
// showing to the next, so an animation allocates nothing.
class CanvasUpdate {
public:
    // The boxes of `changes`, and their pixels from `frame`.
    void take(const Framebuffer& frame, const FrameChanges& changes);

    std::span<const CanvasRectangle> rectangles() const { return rectangles_; }
    // The pixels of every rectangle in turn, row by row, as RGBA words: the bytes R, G,
    // B and A, the order of a canvas's image data.
    const std::uint32_t* colours() const { return colours_.data(); }

private:
    static constexpr std::size_t screen_pixels = std::size_t{Framebuffer::width} * Framebuffer::height;

    std::vector<CanvasRectangle> rectangles_;
    std::vector<std::uint32_t> colours_ = std::vector<std::uint32_t>(screen_pixels);
};

}  // namespace platform
