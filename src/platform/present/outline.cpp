#include "platform/present/outline.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace platform::sdl {

namespace {

// Screen pixels around a box that its outline may cover: the frame is a fifteenth of
// the box, so for a cell of 30 screen pixels 2 screen pixels at any scale, and at least
// 2 window pixels (up to 4 screen pixels in a window smaller than the screen).
constexpr int kMargin = 4;

void fill(const SDL_Rect& bar, const SDL_Rect& place, Image image, std::uint32_t pixel)
{
    SDL_Rect part;
    if (SDL_IntersectRect(&bar, &place, &part) != SDL_TRUE)
        return;
    for (int y = part.y; y < part.y + part.h; ++y) {
        std::uint32_t* row = image.pixels + (y - place.y) * image.stride + (part.x - place.x);
        std::fill_n(row, part.w, pixel);
    }
}

}  // namespace

Outline outline_around(const SDL_Rect& box, std::uint32_t pixel) { return {box, std::max(2, box.w / 15), pixel}; }

void draw_outline(const Outline& outline, const SDL_Rect& place, Image image)
{
    if (image.pixels == nullptr || outline.thickness <= 0)
        return;
    const SDL_Rect& b = outline.box;
    const int t = outline.thickness;
    const SDL_Rect bars[] = {
        {b.x - t, b.y - t, b.w + 2 * t, t},  // top
        {b.x - t, b.y + b.h, b.w + 2 * t, t},  // bottom
        {b.x - t, b.y, t, b.h},  // left
        {b.x + b.w, b.y, t, b.h},  // right
    };
    for (const SDL_Rect& bar : bars)
        fill(bar, place, image, outline.pixel);
}

Rect area_under_outline(const Rect& box)
{
    const int left = std::max(0, box.x - kMargin);
    const int top = std::max(0, box.y - kMargin);
    const int right = std::min(Framebuffer::width, box.x + box.w + kMargin);
    const int bottom = std::min(Framebuffer::height, box.y + box.h + kMargin);
    return {left, top, right - left, bottom - top};
}

}  // namespace platform::sdl
