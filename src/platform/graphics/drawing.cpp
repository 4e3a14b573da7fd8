/*
 * Draws pixels, lines, rectangles and circles into the kernel's frame, and reads pixels back.
 * Callers give coordinates relative to the viewport; its left and top are added in 64 bits, so
 * that extreme int arguments cannot overflow. Lines and rectangle sides share one path through
 * segment, while circle steps and clips its own points.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/graphics/kernel.h"
#include "platform/graphics/line_walk.h"

namespace platform {

namespace {

// A colour argument as the screen shows it: the non-negative remainder modulo 16.
std::uint8_t as_shown(int colour) { return static_cast<std::uint8_t>(colour & 0x0F); }

}  // namespace

void GraphicsKernel::put_pixel(int x, int y, int colour) { plot(x, y, as_shown(colour)); }

int GraphicsKernel::get_pixel(int x, int y) const
{
    const std::int64_t sx = static_cast<std::int64_t>(x) + viewport_.left;
    const std::int64_t sy = static_cast<std::int64_t>(y) + viewport_.top;
    // The test is against the whole screen, not the clip box, so a pixel outside the viewport can
    // still be read. Off the screen the answer is 0, the same as black.
    if (sx < 0 || sx >= Framebuffer::width || sy < 0 || sy >= Framebuffer::height) {
        return 0;
    }
    return frame_->at(static_cast<int>(sx), static_cast<int>(sy));
}

void GraphicsKernel::line(int x1, int y1, int x2, int y2) { segment(x1, y1, x2, y2, shown_colour()); }

void GraphicsKernel::segment(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint8_t colour)
{
    // The ends go to the walk unclipped, with the box beside them, so the line's true slope is not
    // lost.
    const Box box = clip_box();
    const std::int64_t ox = viewport_.left, oy = viewport_.top;
    walk_line(x1 + ox, y1 + oy, x2 + ox, y2 + oy, box.left, box.top, box.right, box.bottom,
              LinePixels{frame_.get(), colour, nullptr});
}

void GraphicsKernel::rectangle(int left, int top, int right, int bottom)
{
    const std::uint8_t c = shown_colour();
    segment(left, top, right, top, c);
    segment(left, bottom, right, bottom, c);
    segment(left, top, left, bottom, c);
    segment(right, top, right, bottom, c);
}

// The midpoint circle: an outline without gaps, each pixel touching the next by a side
// or a corner, so a flood fill that spreads only sideways cannot slip through it.
void GraphicsKernel::circle(int x, int y, int radius)
{
    if (radius < 0) {
        return;
    }
    const std::uint8_t c = shown_colour();
    const Box box = clip_box();
    const std::int64_t cx = static_cast<std::int64_t>(x) + viewport_.left,
                       cy = static_cast<std::int64_t>(y) + viewport_.top;
    if (cx + radius < box.left || cx - radius > box.right || cy + radius < box.top || cy - radius > box.bottom) {
        return;
    }
    // Framebuffer::set does not check its coordinates, so each point is tested against the box
    // first.
    auto dot = [&](std::int64_t px, std::int64_t py) {
        if (px >= box.left && px <= box.right && py >= box.top && py <= box.bottom) {
            frame_->set(static_cast<int>(px), static_cast<int>(py), c);
        }
    };
    // The walk covers one eighth of the circle and dot mirrors it; the sign of d tells whether v
    // steps in. Radius 3 gives (0,3), (1,3), (2,2), with d at -2, 1, 2. Radius 0 gives the centre
    // alone.
    std::int64_t u = 0, v = radius, d = 1 - static_cast<std::int64_t>(radius);
    while (u <= v) {
        dot(cx + u, cy + v), dot(cx - u, cy + v), dot(cx + u, cy - v), dot(cx - u, cy - v);
        dot(cx + v, cy + u), dot(cx - v, cy + u), dot(cx + v, cy - u), dot(cx - v, cy - u);
        if (d < 0) {
            d += 2 * u + 3;
        } else {
            d += 2 * (u - v) + 5;
            --v;
        }
        ++u;
    }
}

}  // namespace platform
