#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The 640x480 screen as colour indices 0-15, one byte a pixel. `generation` goes up
// whenever a drawing operation may have changed a pixel, so a host presents only
// when there is something new to show.
struct Framebuffer {
    static constexpr int width = 640;
    static constexpr int height = 480;

    std::array<std::uint8_t, width * height> pixels{};
    std::uint64_t generation = 0;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    void set(int x, int y, std::uint8_t colour) { pixels[static_cast<std::size_t>(y * width + x)] = colour; }
    void touch() { ++generation; }
};

// The standard EGA/VGA palette, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace platform
