#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/graphics/kernel.h"

namespace platform {

namespace {

// A colour argument as the screen shows it: the non-negative remainder modulo 16.
std::uint8_t as_shown(int colour) { return static_cast<std::uint8_t>(colour & 0x0F); }

}  // namespace

void GraphicsKernel::put_pixel(int x, int y, int colour) {
    plot(x, y, as_shown(colour));
}

int GraphicsKernel::get_pixel(int x, int y) const {
    const std::int64_t sx = static_cast<std::int64_t>(x) + viewport_.left;
    const std::int64_t sy = static_cast<std::int64_t>(y) + viewport_.top;
    if (sx < 0 || sx >= Framebuffer::width || sy < 0 || sy >= Framebuffer::height) {
        return 0;
    }
    return frame_->at(static_cast<int>(sx), static_cast<int>(sy));
}

void GraphicsKernel::line(int x1, int y1, int x2, int y2) {
    segment(x1, y1, x2, y2, shown_colour());
}

// Every pixel of the line is computed on its own (the minor coordinate is the major
// step's exact share, rounded half up), so only the steps that fall inside the clip
// rectangle are visited however std::int64_t the line is, and both ends are always drawn.
void GraphicsKernel::segment(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint8_t colour) {
    const Box box = clip_box();
    const std::int64_t ox = viewport_.left, oy = viewport_.top;
    x1 += ox, x2 += ox, y1 += oy, y2 += oy;

    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // Walk along the major axis, (a, b) being (x, y) or (y, x), always from the lower end,
    // so that a line drawn backwards sets the same pixels.
    std::int64_t a1 = x_major ? x1 : y1, a2 = x_major ? x2 : y2;
    std::int64_t b1 = x_major ? y1 : x1, b2 = x_major ? y2 : x2;
    if (a2 < a1) {
        std::swap(a1, a2), std::swap(b1, b2);
    }
    const std::int64_t a_low = x_major ? box.left : box.top, a_high = x_major ? box.right : box.bottom;
    const std::int64_t b_low = x_major ? box.top : box.left, b_high = x_major ? box.bottom : box.right;

    const std::int64_t steps = a2 - a1;
    const std::int64_t db = b2 >= b1 ? 1 : -1;
    const __int128 minor = std::abs(b2 - b1);

    const std::int64_t first = std::max<std::int64_t>(0, a_low - a1);
    const std::int64_t last = std::min(steps, a_high - a1);
    auto put = [&](std::int64_t a, std::int64_t b) {
        if (b >= b_low && b <= b_high) {
            const std::int64_t x = x_major ? a : b, y = x_major ? b : a;
            frame_->set(static_cast<int>(x), static_cast<int>(y), colour);
        }
    };
    if (first > last) {
        return;
    }
    if (steps == 0) {
        put(a1, b1);
        return;
    }
    // Lines of on-screen sizes fit in 64 bits: the share is carried from step to step
    // as a quotient and remainder, exactly as dividing at every step would give it.
    // (Dividing 128-bit numbers is a slow library call on some targets, WebAssembly.)
    const bool narrow = steps < (std::int64_t{1} << 30) && minor < (__int128{1} << 30);
    if (narrow) {
        const std::int64_t rise = 2 * static_cast<std::int64_t>(minor), run = 2 * steps;
        const std::int64_t start = first * rise + steps;
        std::int64_t quotient = start / run, remainder = start % run;
        for (std::int64_t i = first; i <= last; ++i) {
            put(a1 + i, b1 + db * quotient);
            remainder += rise;
            if (remainder >= run) {
                remainder -= run;
                ++quotient;
            }
        }
        return;
    }
    for (std::int64_t i = first; i <= last; ++i) {
        put(a1 + i, b1 + db * static_cast<std::int64_t>((2 * static_cast<__int128>(i) * minor + steps) /
                                                        (2 * static_cast<__int128>(steps))));
    }
}

void GraphicsKernel::rectangle(int left, int top, int right, int bottom) {
    const std::uint8_t c = shown_colour();
    segment(left, top, right, top, c);
    segment(left, bottom, right, bottom, c);
    segment(left, top, left, bottom, c);
    segment(right, top, right, bottom, c);
}

// The midpoint circle: an outline without gaps, each pixel touching the next by a side
// or a corner, so a flood fill that spreads only sideways cannot slip through it.
void GraphicsKernel::circle(int x, int y, int radius) {
    if (radius < 0) {
        return;
    }
    const std::uint8_t c = shown_colour();
    const Box box = clip_box();
    const std::int64_t cx = static_cast<std::int64_t>(x) + viewport_.left, cy = static_cast<std::int64_t>(y) + viewport_.top;
    if (cx + radius < box.left || cx - radius > box.right || cy + radius < box.top || cy - radius > box.bottom) {
        return;
    }
    auto dot = [&](std::int64_t px, std::int64_t py) {
        if (px >= box.left && px <= box.right && py >= box.top && py <= box.bottom) {
            frame_->set(static_cast<int>(px), static_cast<int>(py), c);
        }
    };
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
