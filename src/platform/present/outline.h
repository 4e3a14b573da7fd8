#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <optional>

#include "platform/present/presenter.h"
#include "platform/present/scaling.h"

namespace platform::sdl {

// A frame drawn over the scaled picture in the window's own pixels, around a box of the
// screen (the controller's cursor on a cell): never into the screen itself, so no
// picture, video or recording of the game has it.
struct Outline {
    SDL_Rect box{};  // in window pixels: the frame lies just outside it
    int thickness = 0;
    std::uint32_t pixel = 0;
};

// The outline around `box`, a box of window pixels: thick enough to see at any size.
Outline outline_around(const SDL_Rect& box, std::uint32_t pixel);

// Draws what of `outline` falls in `place`, a place of the window whose pixels `image` holds.
void draw_outline(const Outline& outline, const SDL_Rect& place, Image image);

// The screen's area that shows again where an outline around the screen's `box` was:
// the box and a margin for the frame, within the screen.
Rect area_under_outline(const Rect& box);

}  // namespace platform::sdl
