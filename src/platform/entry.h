#pragma once

#include <optional>

namespace platform {

// A cell of the grid: row and column 0-2, counted from the top left.
struct Cell {
    int row = 1;
    int col = 1;
    bool operator==(const Cell&) const = default;
};

// What a hand that is not on the keyboard gives the game: a tap on a cell of the screen
// or of the cell pad, a controller's A in a direction (a cell); or a press that names no
// cell: a tap beside the grid, a controller's B or Start. An entry is no key: the key
// read that takes it decides what it types (see keyboard/entry_keys.h), so a tap made
// while the computer thinks is still a move when the move is read.
struct Entry {
    std::optional<Cell> cell;

    static Entry on(Cell cell) { return Entry{cell}; }
    static Entry press() { return Entry{}; }
    bool operator==(const Entry&) const = default;
};

}  // namespace platform
