#include "e2e.h"

namespace e2e {
namespace {

class Keys : public GameTest {};

constexpr Area kRowValue{312, 288, 343, 303};  // the first key's value, column 40 line 19
constexpr Area kValues{312, 288, 343, 319};  // both keys' values

TEST_F(Keys, ArrowsShiftAndEnterAtTheMovePrompt)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    ASSERT_TRUE(player.await_turn());

    // An arrow is two codes, 0 and 75: one whole entry, refused as soon as it is typed.
    game().keys({"Left"});
    ASSERT_TRUE(game().wait_for("the arrow refused", [](const Screen& s) {
        return shows_please_again(s) && !shows_prompt(s) && s.count(0, kValues) == 32u * 32u;
    }));

    // A letter typed with Shift is its capital: 'A' is 65, shown as the row 65 - 48 = 17
    // (a small 'a' would show 49).
    game().keys({"shift+a"});
    ASSERT_TRUE(wait_for_picture("the row of a capital A", *console_text(40, 19, "17"), kRowValue));
    game().keys({"0"});
    ASSERT_TRUE(game().wait_for("the capital refused", [](const Screen& s) {
        return shows_please_again(s) && s.count(0, kValues) == 32u * 32u;
    }));

    // Enter between the two digits is skipped: the move is made.
    const Cell cell = first_empty_cell(player.marks());
    EXPECT_TRUE(player.move(cell, {std::to_string(cell.first), "Return", std::to_string(cell.second)}));
}

}  // namespace
}  // namespace e2e
