#pragma once

#include <array>
#include <memory>

#include "platform/framebuffer.h"

namespace e2e {

// What the game draws, worked out by running its own routines on a headless machine:
// the screens the real window must show pixel for pixel.

using Frame = std::unique_ptr<platform::Framebuffer>;

// The board's marks: 0 empty, 1 the user's X, 2 the computer's O; [row][col].
using Marks = std::array<std::array<int, 3>, 3>;

Frame title_screen();  // the static title, before the rings start
Frame board_screen(const Marks&);  // the board screen with these marks on the grid
Frame credits_screen();  // the static credits, before the rain starts
Frame console_text(int column, int row, const char* text);  // printf at gotoxy(column, row)

}  // namespace e2e
