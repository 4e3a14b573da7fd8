#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/entry.h"
#include "platform/input/controller.h"

namespace platform {

// The controller's cursor: an outline on one cell of the grid, which the d-pad or the
// left stick moves a cell at a push (two d-pad buttons or the stick between two axes: a
// diagonal step), again and again while held, and which A places. It starts on the
// centre at every new move, so a press of a direction with A at once means the cell
// that lies that way from the centre. Every host keeps one, fed with the pad as it is.
class ControllerCursor {
public:
    // After a direction is pushed, how long before it steps again while held, and then
    // how often.
    static constexpr std::int64_t kFirstRepeatMicros = 400'000;
    static constexpr std::int64_t kRepeatMicros = 250'000;

    // The pad as it is at `now` (microseconds): true when the cursor moved.
    bool follow(const PadState& pad, std::int64_t now);
    Cell cell() const { return cell_; }
    void centre();

private:
    Cell cell_{};
    Cell pointing_{};  // pointed_cell() as last followed: the centre is no direction
    std::int64_t repeat_at_ = 0;
};

// What a controller's buttons are called on the pad in use: the face button A is by its
// place (the bottom one), printed A, Cross or B depending on the maker.
struct PadNames {
    std::string place = "A";  // the bottom face button
    std::string back = "B";  // the right one
    std::string start = "Start";
};
enum class PadMaker { other, playstation, nintendo };
PadNames pad_names(PadMaker maker);

// Whether a hint is a move's (the cursor is of use then), and a new move's (it starts
// on the centre then).
bool is_move_hint(std::string_view hint);
bool is_new_move_hint(std::string_view hint);

// The help line with a controller in use: the hint and what the pad's buttons do there.
std::string controller_hint(std::string_view hint, const PadNames& names);

}  // namespace platform
