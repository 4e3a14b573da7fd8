/*
 * Turns successive states of a pad into steps of a cursor on the 3 by 3 grid, and words the help
 * line for its buttons. The direction last seen and the time of the next repeat live between
 * calls, so a held direction repeats only as long as follow() keeps being called.
 */
#include "platform/input/controller_cursor.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kMoveHint = "your move";
constexpr std::string_view kAgainHint = "please again";

}  // namespace

bool ControllerCursor::follow(const PadState& pad, std::int64_t now)
{
    const Cell pointing = pointed_cell(pad);
    const Cell centre{};
    bool step = false;
    if (pointing != pointing_) {
        step = pointing != centre;
        repeat_at_ = now + kFirstRepeatMicros;
    } else if (pointing != centre && now >= repeat_at_) {
        step = true;
        repeat_at_ = now + kRepeatMicros;
    }
    pointing_ = pointing;
    if (!step)
        return false;
    const Cell was = cell_;
    // A pointed cell is an offset from the centre (1, 1): up is (0, 1), so the row changes by -1.
    // At an edge the clamp holds the cursor, and the step counts as no move.
    cell_.row = std::clamp(cell_.row + pointing.row - 1, 0, 2);
    cell_.col = std::clamp(cell_.col + pointing.col - 1, 0, 2);
    return cell_ != was;
}

void ControllerCursor::centre() { cell_ = Cell{}; }

PadNames pad_names(PadMaker maker)
{
    switch (maker) {
    case PadMaker::playstation: return {"Cross", "Circle", "Options"};
    case PadMaker::nintendo: return {"B", "A", "+"};
    case PadMaker::other: break;
    }
    return {};
}

bool is_move_hint(std::string_view hint) { return hint.starts_with(kMoveHint) || hint.starts_with(kAgainHint); }
bool is_new_move_hint(std::string_view hint) { return hint.starts_with(kMoveHint); }

std::string controller_hint(std::string_view hint, const PadNames& names)
{
    std::string line(hint);
    if (is_move_hint(hint))
        return line + " - d-pad or stick: choose a cell, " + names.place + ": place it";
    return line + " (" + names.place + ", " + names.back + " or " + names.start + ")";
}

}  // namespace platform
