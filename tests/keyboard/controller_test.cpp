// The one mapping every host shares: a controller's direction and button, a tap or a
// pad's cell, to the keys typed at each kind of key read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/controller.h"
#include "platform/input/entry_keys.h"

namespace {

using platform::KeyRead;
using platform::PadButton;
using platform::PadState;

// A button and a pad state become an optional entry, and the entry becomes the keys typed at a
// given kind of read. The tests follow both stages: pad_entry() settles the cell from the d-pad or
// the stick, then typed() flattens what entry_keys() returns into a string that a table can hold.
// The last test skips the pad and builds its entries straight from cells, so a fault in reading
// directions cannot hide one in the keys.
PadState dpad(bool up, bool down, bool left, bool right) { return {up, down, left, right, 0, 0}; }
PadState stick(double x, double y) { return {false, false, false, false, x, y}; }

std::string typed(const std::optional<platform::Entry>& entry, KeyRead read)
{
    // No entry and an entry that types nothing have to stay apart: B at a move gives an empty
    // string, an unmapped button gives this marker.
    if (!entry)
        return "(no entry)";
    std::string keys;
    for (const auto code : platform::entry_keys(*entry, read))
        keys += static_cast<char>(code);
    return keys;
}

TEST(ControllerMapping, DirectionAndButtonAtEachKindOfRead)
{
    struct Case {
        const char* what;
        PadButton button;
        PadState pad;
        std::string at_move;  // typed at a move's read (with echo)
        std::string at_any_key;  // typed at any other read
    };
    // The stick's angle picks the direction: (0.95, 0.2) leans about 12 degrees and is plain
    // right, while (0.8, 0.6) leans about 37 and is the diagonal. With up on the d-pad and the
    // stick at (1.0, 1.0), the d-pad wins and 01 is typed, not 22.
    const Case cases[] = {
        {"A, centre", PadButton::a, {}, "11", " "},
        {"A, d-pad up-left", PadButton::a, dpad(true, false, true, false), "00", " "},
        {"A, d-pad up", PadButton::a, dpad(true, false, false, false), "01", " "},
        {"A, d-pad up-right", PadButton::a, dpad(true, false, false, true), "02", " "},
        {"A, d-pad left", PadButton::a, dpad(false, false, true, false), "10", " "},
        {"A, d-pad right", PadButton::a, dpad(false, false, false, true), "12", " "},
        {"A, d-pad down-left", PadButton::a, dpad(false, true, true, false), "20", " "},
        {"A, d-pad down", PadButton::a, dpad(false, true, false, false), "21", " "},
        {"A, d-pad down-right", PadButton::a, dpad(false, true, false, true), "22", " "},
        {"A, stick up-left", PadButton::a, stick(-0.7, -0.7), "00", " "},
        {"A, stick right, a little low", PadButton::a, stick(0.95, 0.2), "12", " "},
        {"A, stick down", PadButton::a, stick(0.1, 1.0), "21", " "},
        {"A, stick down-right", PadButton::a, stick(0.8, 0.6), "22", " "},
        {"A, stick barely off rest: centre", PadButton::a, stick(0.3, -0.3), "11", " "},
        {"A, the d-pad over the stick", PadButton::a, {true, false, false, false, 1.0, 1.0}, "01", " "},
        {"B", PadButton::b, dpad(true, false, true, false), "", " "},
        {"Start", PadButton::start, {}, "", " "},
        {"another button", PadButton::other, {}, "(no entry)", "(no entry)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same entry is read both ways, because the kind of read matters only once
        // entry_keys() turns it into keys.
        const auto entry = platform::pad_entry(c.button, c.pad);
        EXPECT_EQ(typed(entry, KeyRead::echo), c.at_move);
        EXPECT_EQ(typed(entry, KeyRead::plain), c.at_any_key);
    }
}

TEST(EntryKeys, ACellIsItsRowThenColumnAtAMoveAndSpaceElsewhere)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Row 2, column 1 types 21 at a move but a single Space elsewhere, not one for each
            // digit.
            const auto entry = platform::Entry::on({row, col});
            EXPECT_EQ(typed(entry, KeyRead::echo), std::to_string(row) + std::to_string(col));
            EXPECT_EQ(typed(entry, KeyRead::plain), " ");
        }
}

}  // namespace
