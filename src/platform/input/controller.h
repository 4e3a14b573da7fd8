#pragma once

#include <optional>

#include "platform/entry.h"

namespace platform {

// A game controller as every host reads it (SDL's game controller API on the desktop,
// the Gamepad API in a page): both give the buttons by their place on the pad, so the
// mapping is one for every controller.
enum class PadButton { a, b, start, other };

struct PadState {
    bool up = false, down = false, left = false, right = false;  // the d-pad
    double stick_x = 0, stick_y = 0;  // the left stick, -1 to 1, y growing downwards
};

// The direction the player points in, as the cell of the grid that lies that way from
// the centre: the d-pad when any of it is held, else the left stick when it is pushed
// well off its rest; eight directions and the centre.
Cell pointed_cell(const PadState& pad);

// What a button's press enters: A the cell pointed at, B and Start a press that names
// no cell; the other buttons nothing. So A is a move at a move's read and B or Start
// never is; each of them goes on from a screen that waits for any key (entry_keys.h).
std::optional<Entry> pad_entry(PadButton button, const PadState& pad);

}  // namespace platform
