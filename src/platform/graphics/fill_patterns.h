#pragma once

#include <array>
#include <cstdint>

namespace platform {

// An 8x8 fill pattern, one byte a row, the most significant bit leftmost. Patterns are
// laid on the screen's own grid (pixel (x, y) takes row y mod 8, column x mod 8), so
// neighbouring fills line up. A set bit paints the fill colour, a clear bit the
// background colour.
using FillPattern = std::array<std::uint8_t, 8>;

inline constexpr int kLastFillPattern = 11;  // the close dots; the user pattern (12) is not offered

// The bits of patterns 0 (empty) to 11 (close dots).
const FillPattern& fill_pattern_bits(int pattern);

inline bool pattern_bit(const FillPattern& pattern, int x, int y)
{
    return (pattern[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1;
}

}  // namespace platform
