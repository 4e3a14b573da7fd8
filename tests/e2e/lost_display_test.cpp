#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e.h"

namespace e2e {
namespace {

// The X server ends under a running game (a session that ends, a remote display whose
// connection breaks): the game says so and ends with a code of its own, not with the
// code for "no graphics", and writes no credits file.
TEST(LostDisplay, EndsTheRunWithItsOwnCodeAndOneLine)
{
    if (!have_x_tools()) {
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh test)";
    }
    auto x = std::make_unique<XSession>();
    ASSERT_FALSE(x->display().empty());
    Game game(*x);
    ASSERT_TRUE(game.show());

    x.reset();
    const auto code = game.process().wait_for(10s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 69) << game.errors();
    EXPECT_NE(game.errors().find("tictactoe: the connection to the display was lost\n"), std::string::npos)
        << game.errors();
    EXPECT_FALSE(std::filesystem::exists(game.drive_e() / "TicTacToe.txt"));
    EXPECT_FALSE(std::filesystem::exists(game.desktop() / "TicTacToe.txt"));
}

}  // namespace
}  // namespace e2e
