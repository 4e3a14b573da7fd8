#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/kernel.h"

namespace graphics_test {

// Where Debian's hershey-fonts-data puts the stroked fonts.
inline const std::filesystem::path kHersheyFonts = "/usr/share/hershey-fonts";

// A kernel that finds its stroked fonts in the system's Hershey folder and nowhere else.
class KernelTest : public ::testing::Test {
protected:
    KernelTest()
    {
        k.set_font_directory(kHersheyFonts.string());
        k.set_font_fallback_directories({});
    }

    int at(int x, int y) const { return k.framebuffer().at(x, y); }
    void paint_screen(int colour) { k.framebuffer().fill(static_cast<std::uint8_t>(colour)); }

    platform::GraphicsKernel k;
};

// The pixels of the screen that are not the background colour.
struct Extent {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, count = 0;
    bool empty() const { return count == 0; }
};

inline Extent extent_of(const platform::Framebuffer& frame, int background = 0)
{
    Extent e;
    for (int y = 0; y < platform::Framebuffer::height; ++y) {
        for (int x = 0; x < platform::Framebuffer::width; ++x) {
            if (frame.at(x, y) != background) {
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
                ++e.count;
            }
        }
    }
    return e;
}

// The pixels of a rectangle of the screen as text, '#' for `colour` and '.' for others.
inline std::vector<std::string> picture(const platform::Framebuffer& frame, int left, int top, int right, int bottom,
                                        int colour)
{
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) {
            row += frame.at(x, y) == colour ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace graphics_test
