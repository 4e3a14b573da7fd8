/*
 * Fits the screen into an area of pixels, by a whole factor where one fits and by a fraction
 * otherwise.
 */
#include "platform/present/scaling.h"

#include <algorithm>
#include <cmath>

#include "platform/framebuffer.h"

namespace platform::sdl {

namespace {
constexpr int kWidth = Framebuffer::width;
constexpr int kHeight = Framebuffer::height;
}  // namespace

int window_scale(int area_width, int area_height)
{
    return std::max(1, std::min(area_width / kWidth, area_height / kHeight));
}

Rect screen_rect(int area_width, int area_height)
{
    if (area_width <= 0 || area_height <= 0) {
        return {};
    }
    int w = 0;
    int h = 0;
    // The tighter side decides: 1920x1080 allows 3 across but 2 down, so the screen is 1280x960 at
    // (320, 60).
    if (const int scale = std::min(area_width / kWidth, area_height / kHeight); scale >= 1) {
        w = kWidth * scale;
        h = kHeight * scale;
    } else {
        // One factor for both sides keeps the shape: 320x400 gives 0.5, so 320x240 at (0, 80).
        const double shrink =
            std::min(static_cast<double>(area_width) / kWidth, static_cast<double>(area_height) / kHeight);
        w = std::max(1, static_cast<int>(std::lround(kWidth * shrink)));
        h = std::max(1, static_cast<int>(std::lround(kHeight * shrink)));
    }
    return Rect{(area_width - w) / 2, (area_height - h) / 2, w, h};
}

}  // namespace platform::sdl
