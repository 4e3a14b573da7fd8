#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

// Where a walked line's pixels go: set in a framebuffer in a colour, or kept in a list.
// One type for both, so that the walker is built once (the browser build counts bytes).
struct LinePixels {
    Framebuffer* frame = nullptr;
    std::uint8_t colour = 0;
    std::vector<std::pair<int, int>>* list = nullptr;

    void operator()(std::int64_t x, std::int64_t y) const
    {
        if (list != nullptr) {
            list->emplace_back(static_cast<int>(x), static_cast<int>(y));
        } else {
            frame->set(static_cast<int>(x), static_cast<int>(y), colour);
        }
    }
};

// Calls put(x, y) for every pixel of the one-pixel line from (x1, y1) to (x2, y2) that
// lies inside the box from (left, top) to (right, bottom). Each pixel's minor
// coordinate is the major step's exact share, rounded half up, so the pixels inside
// the box are the same whatever the box, only the steps inside it are visited however
// long the line is, and both ends are always drawn. A line drawn backwards is walked
// from its lower end and sets the same pixels.
template <typename Put>
void walk_line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t left, std::int64_t top,
               std::int64_t right, std::int64_t bottom, Put put)
{
    const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
    // (a, b) is (x, y) or (y, x): a along the major axis.
    std::int64_t a1 = x_major ? x1 : y1, a2 = x_major ? x2 : y2;
    std::int64_t b1 = x_major ? y1 : x1, b2 = x_major ? y2 : x2;
    if (a2 < a1) {
        std::swap(a1, a2), std::swap(b1, b2);
    }
    const std::int64_t a_low = x_major ? left : top, a_high = x_major ? right : bottom;
    const std::int64_t b_low = x_major ? top : left, b_high = x_major ? bottom : right;

    const std::int64_t steps = a2 - a1;
    const std::int64_t db = b2 >= b1 ? 1 : -1;
    const __int128 minor = std::abs(b2 - b1);

    const std::int64_t first = std::max<std::int64_t>(0, a_low - a1);
    const std::int64_t last = std::min(steps, a_high - a1);
    auto visit = [&](std::int64_t a, std::int64_t b) {
        if (b >= b_low && b <= b_high) {
            if (x_major) {
                put(a, b);
            } else {
                put(b, a);
            }
        }
    };
    if (first > last) {
        return;
    }
    if (steps == 0) {
        visit(a1, b1);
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
            visit(a1 + i, b1 + db * quotient);
            remainder += rise;
            if (remainder >= run) {
                remainder -= run;
                ++quotient;
            }
        }
        return;
    }
    for (std::int64_t i = first; i <= last; ++i) {
        visit(a1 + i,
              b1 +
                  db *
                      static_cast<std::int64_t>((2 * static_cast<__int128>(i) * minor + steps) /
                                                (2 * static_cast<__int128>(steps))));
    }
}

}  // namespace platform
