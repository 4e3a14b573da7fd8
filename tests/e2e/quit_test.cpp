/*
 * Ends a running game in the middle of a match in three ways, one per parameter, and checks how
 * soon it goes, its exit code and that neither folder holds a TicTacToe.txt. Each case first
 * brings the game to the board, so the request to end arrives while a match is on.
 */
#include <signal.h>

#include <chrono>

#include "e2e.h"

namespace e2e {
namespace {

enum class Ending { close_window, sigterm, sigint };

struct QuitCase {
    const char* name;
    Ending ending;
    int code;
};

void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

class Quit : public GameTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(Quit, MidMatchEndsPromptlyWithItsCodeAndWritesNoFile)
{
    ASSERT_TRUE(reach_board());
    const auto asked = std::chrono::steady_clock::now();
    switch (GetParam().ending) {
    case Ending::close_window: {
        const auto closed = run_command({close_window_program().string(), game().window()}, {{"DISPLAY", display()}});
        ASSERT_EQ(closed.code, 0);
        break;
    }
    case Ending::sigterm: game().process().signal(SIGTERM); break;
    case Ending::sigint: game().process().signal(SIGINT); break;
    }
    // Waits longer than the 2 s accepted below, so a slow ending is told apart from none at all.
    const auto code = game().process().wait_for(5s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    EXPECT_EQ(*code, GetParam().code) << game().errors();
    EXPECT_FALSE(std::filesystem::exists(game().drive_e() / "TicTacToe.txt"));
    EXPECT_FALSE(std::filesystem::exists(game().desktop() / "TicTacToe.txt"));
}

// A process killed by a signal is reported as 128 plus its number, so SIGTERM (15) gives 143 and
// SIGINT (2) gives 130.
INSTANTIATE_TEST_SUITE_P(Endings, Quit,
                         testing::Values(QuitCase{"ClosingTheWindow", Ending::close_window, 129},
                                         QuitCase{"Sigterm", Ending::sigterm, 143},
                                         QuitCase{"Sigint", Ending::sigint, 130}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
