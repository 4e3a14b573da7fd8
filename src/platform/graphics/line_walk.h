#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

// floor((2 * i * minor + steps) / (2 * steps)): step i's share of the minor distance,
// rounded half up, for 0 <= i <= steps, 0 < steps < 2^62 and minor < 2^62. The product
// needs 128 bits. Where the compiler has no 128-bit integers (32-bit GCC: i386, armhf)
// it is worked out in two 64-bit halves instead; both ways give the same result, and
// the tests hold the halves to the 128-bit result where both can be built.
inline std::int64_t rounded_share_in_halves(std::uint64_t i, std::uint64_t minor, std::uint64_t steps)
{
    // The product i * minor of 32-bit pieces: high and low 64 bits.
    const std::uint64_t mask = 0xffffffffu;
    const std::uint64_t i_low = i & mask, i_high = i >> 32, m_low = minor & mask, m_high = minor >> 32;
    const std::uint64_t low_low = i_low * m_low, low_high = i_low * m_high, high_low = i_high * m_low;
    const std::uint64_t middle = (low_low >> 32) + (low_high & mask) + (high_low & mask);
    std::uint64_t high = i_high * m_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
    std::uint64_t low = (middle << 32) | (low_low & mask);
    // Doubled, and steps added (carrying into the high half).
    high = (high << 1) | (low >> 63);
    low <<= 1;
    low += steps;
    high += low < steps ? 1 : 0;
    // Long division by 2 * steps, one bit at a time: the quotient is at most minor, so
    // the high half is below the divisor and the remainder never passes 64 bits plus the
    // bit shifted out, which is kept as `carry`.
    const std::uint64_t divisor = 2 * steps;
    std::uint64_t remainder = high, quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const bool carry = (remainder >> 63) != 0;
        remainder = (remainder << 1) | ((low >> bit) & 1);
        quotient <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return static_cast<std::int64_t>(quotient);
}

inline std::int64_t rounded_share(std::uint64_t i, std::uint64_t minor, std::uint64_t steps)
{
#if defined(__SIZEOF_INT128__)
    using wide = unsigned __int128;
    return static_cast<std::int64_t>((2 * static_cast<wide>(i) * minor + steps) / (2 * static_cast<wide>(steps)));
#else
    return rounded_share_in_halves(i, minor, steps);
#endif
}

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
    const std::uint64_t minor = static_cast<std::uint64_t>(std::abs(b2 - b1));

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
    const bool narrow = steps < (std::int64_t{1} << 30) && minor < (std::uint64_t{1} << 30);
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
        visit(a1 + i, b1 + db * rounded_share(static_cast<std::uint64_t>(i), minor, static_cast<std::uint64_t>(steps)));
    }
}

}  // namespace platform
