#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

// A rectangle of the screen in pixels, as the page draws it: four 32-bit integers in
// this order, which web_host.js reads from the wasm memory.
struct CanvasRectangle {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const CanvasRectangle&, const CanvasRectangle&) = default;
};
static_assert(sizeof(CanvasRectangle) == 4 * sizeof(std::int32_t));

// What a showing sends to the page's canvas: the changed tiles as a few rectangles, and
// their pixels in the canvas's colours. Its storage holds a whole screen's worth and is
// kept from one showing to the next, so an animation allocates nothing.
class CanvasUpdate {
public:
    // The rectangles that cover exactly `changes`, and their pixels from `frame`.
    void take(const Framebuffer& frame, const FrameChanges& changes);

    std::span<const CanvasRectangle> rectangles() const { return {rectangles_.data(), count_}; }
    // The pixels of every rectangle in turn, row by row, as RGBA words: the bytes R, G,
    // B and A, the order of a canvas's image data.
    const std::uint32_t* colours() const { return colours_.data(); }

private:
    static constexpr std::size_t screen_pixels = std::size_t{Framebuffer::width} * Framebuffer::height;
    // A band holds at most this many runs of changed tiles: every other tile.
    static constexpr std::size_t most_runs = (TileSet::columns + 1) / 2;

    void cover(const FrameChanges& changes);

    std::array<CanvasRectangle, most_runs * TileSet::bands> rectangles_{};
    std::size_t count_ = 0;
    std::vector<std::uint32_t> colours_ = std::vector<std::uint32_t>(screen_pixels);
};

}  // namespace platform
