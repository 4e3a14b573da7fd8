// The controller's cursor: where each push of the d-pad or the stick takes it, held or
// not; and what the help line says of a controller's buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/controller_cursor.h"

namespace {

using platform::Cell;
using platform::ControllerCursor;
using platform::PadState;

// Tables of timed pad states are played into a cursor on a three by three grid, and the cell and
// the returned flag are checked after each step. A pad state is four buttons in the order up,
// down, left, right, then the stick's x and y, with y growing downwards. A step's result depends
// on the earlier steps of its case, since how long a push has been held decides whether it moves
// again. A second table checks the line made from a hint and a maker's button names.
const PadState rest{};
const PadState up{true, false, false, false, 0, 0};
const PadState down{false, true, false, false, 0, 0};
const PadState left{false, false, true, false, 0, 0};
const PadState right{false, false, false, true, 0, 0};
const PadState down_right{false, true, false, true, 0, 0};
PadState stick(double x, double y) { return {false, false, false, false, x, y}; }

TEST(ControllerCursor, EachPushMovesItACellAndAHeldOneMovesItOn)
{
    struct Step {
        PadState pad;
        int at_ms;
        Cell cell;  // after it
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Cells are row, then column. A hold is timed from its own push: up, pressed at 20 ms, has
    // been held 399 ms at 419 and stays, then 400 ms at 420 and moves. A new direction moves at
    // once with no rest between, as when left at 0 is followed by right at 100. At the right edge
    // a diagonal still changes the row, from {1, 2} to {2, 2}.
    const std::vector<Case> cases = {
        {"it starts on the centre", {{rest, 0, {1, 1}}}},
        {"a push moves it one cell", {{right, 0, {1, 2}}, {rest, 50, {1, 2}}}},
        {"a push held briefly moves it once", {{up, 0, {0, 1}}, {up, 390, {0, 1}}, {rest, 399, {0, 1}}}},
        {"pushed again after a let-go", {{left, 0, {1, 0}}, {rest, 50, {1, 0}}, {up, 100, {0, 0}}}},
        {"at the edge it stays", {{up, 0, {0, 1}}, {rest, 50, {0, 1}}, {up, 100, {0, 1}}}},
        {"two d-pad buttons: a diagonal step", {{down_right, 0, {2, 2}}}},
        {"held: again after 400 ms, then every 250 ms",
         {{down, 0, {2, 1}}, {rest, 10, {2, 1}}, {up, 20, {1, 1}}, {up, 419, {1, 1}}, {up, 420, {0, 1}}}},
        {"held across the grid", {{left, 0, {1, 0}}, {right, 100, {1, 1}}, {right, 500, {1, 2}}, {right, 750, {1, 2}}}},
        {"a second button while one is held: the diagonal, at once", {{right, 0, {1, 2}}, {down_right, 100, {2, 2}}}},
        {"the stick past half way, between two axes", {{stick(-0.7, -0.7), 0, {0, 0}}}},
        {"the stick barely off its rest", {{stick(0.3, 0.3), 0, {1, 1}}, {stick(0.4, -0.2), 100, {1, 1}}}},
        {"the stick along an axis, leaning a little", {{stick(0.95, 0.2), 0, {1, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerCursor cursor;
        for (const Step& step : c.steps) {
            // Taken before follow() changes the cell: a push against the edge has to return false
            // as well as stay put.
            const Cell before = cursor.cell();
            // follow() is given microseconds, so 420 ms goes in as 420000.
            const bool moved = cursor.follow(step.pad, step.at_ms * 1000);
            EXPECT_EQ(cursor.cell(), step.cell) << "at " << step.at_ms << " ms";
            EXPECT_EQ(moved, !(before == step.cell)) << "at " << step.at_ms << " ms";
        }
        cursor.centre();
        EXPECT_EQ(cursor.cell(), Cell{});
    }
}

TEST(ControllerHint, TheHelpLineNamesThePadsButtons)
{
    using platform::PadMaker;
    struct Case {
        const char* hint;
        PadMaker maker;
        std::string line;
    };
    const Case cases[] = {
        {"your move: row, then column (0-2)", PadMaker::other,
         "your move: row, then column (0-2) - d-pad or stick: choose a cell, A: place it"},
        {"please again: row, then column", PadMaker::playstation,
         "please again: row, then column - d-pad or stick: choose a cell, Cross: place it"},
        {"your move: row, then column (0-2)", PadMaker::nintendo,
         "your move: row, then column (0-2) - d-pad or stick: choose a cell, B: place it"},
        {"press a key", PadMaker::other, "press a key (A, B or Start)"},
        {"press a key", PadMaker::playstation, "press a key (Cross, Circle or Options)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::controller_hint(c.hint, platform::pad_names(c.maker)), c.line);
    // A repeated request still counts as a move hint, but not as a new move's.
    EXPECT_TRUE(platform::is_new_move_hint("your move: row, then column (0-2)"));
    EXPECT_FALSE(platform::is_new_move_hint("please again: row, then column"));
    EXPECT_TRUE(platform::is_move_hint("please again: row, then column"));
    EXPECT_FALSE(platform::is_move_hint("press a key"));
}

}  // namespace
