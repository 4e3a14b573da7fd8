// The window's title says what the game waits for, following its key reads: at the
// title, at a move's read, after a refused move, at the result.

#include "e2e.h"

namespace e2e {
namespace {

class Hint : public GameTest {};

TEST_F(Hint, TheTitleFollowsWhatTheGameWaitsFor)
{
    ASSERT_TRUE(reach_title());
    EXPECT_TRUE(game().wait_for_title("Tic Tac Toe - press a key"));

    game().keys({"space"});
    MatchPlayer player(game());
    ASSERT_TRUE(player.await_turn());
    EXPECT_TRUE(game().wait_for_title("Tic Tac Toe - your move: row, then column (0-2)"));

    game().keys({"9", "9"});
    ASSERT_TRUE(game().wait_for("please again", shows_please_again));
    EXPECT_TRUE(game().wait_for_title("Tic Tac Toe - please again: row, then column"));

    ASSERT_TRUE(player.move(first_empty_cell(player.marks())));
    ASSERT_TRUE(player.play(first_empty_cell));
    EXPECT_TRUE(game().wait_for_title("Tic Tac Toe - press a key"));
}

}  // namespace
}  // namespace e2e
