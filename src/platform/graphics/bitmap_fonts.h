#pragma once

#include <array>
#include <cstdint>

// The two bitmap fonts built into the program, generated from the system's VGA console
// fonts when the program is built. Entry c is the glyph of character code c; each byte
// is one row, top row first, its most significant bit the leftmost pixel.
namespace platform::fonts {

extern const std::array<std::array<std::uint8_t, 8>, 256> kGraphics8x8;  // font 0
extern const std::array<std::array<std::uint8_t, 16>, 256> kConsole8x16;  // console text

}  // namespace platform::fonts
