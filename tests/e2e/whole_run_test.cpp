#include <filesystem>
#include <optional>
#include <string>

#include "e2e.h"
#include "support/process.h"

namespace e2e {
namespace {

// Each way SDL may be asked to draw the window with (SDL_FRAMEBUFFER_ACCELERATION: unset,
// off, on, a renderer by name), each a whole run.
class WholeRun : public GameTest, public testing::WithParamInterface<std::optional<std::string>> {
protected:
    GameStart game_start() const override
    {
        GameStart start;
        start.env["SDL_FRAMEBUFFER_ACCELERATION"] = GetParam();
        // Mesa's OpenGL driver, loaded for a renderer, keeps a few allocations past its
        // unloading, where the leak check can no longer tell whose they are.
        if (GetParam() && *GetParam() != "0" && *GetParam() != "software") {
            start.env["LSAN_OPTIONS"] = "detect_leaks=0";
        }
        return start;
    }
};

TEST_P(WholeRun, TitleBoardMatchCreditsThenTheCreditsFileAndItsCopy)
{
    // The title, exactly as the game drew it, at twice the size on a 1280x1024 desktop.
    const auto title = reach_title();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->window_width(), 1280);
    EXPECT_EQ(title->window_height(), 960);
    std::string why;
    EXPECT_TRUE(title->crisp(why)) << why;
    EXPECT_GT(title->count(5, {150, 50, 480, 130}), 200u) << "the magenta shadow of TIC TAC TOE";
    EXPECT_GT(title->count(9, {150, 50, 480, 130}), 200u) << "TIC TAC TOE in light blue";
    EXPECT_GT(title->count(2, {230, 110, 400, 180}), 100u) << "Game in green";
    EXPECT_GT(title->count(14, {190, 355, 480, 385}), 100u) << "Press any key to continue, in yellow";

    // A key: the board screen.
    game().keys({"space"});
    const auto board = wait_for_picture("the board screen", *board_screen({}), kWholeScreen, {kGridArea, kTurnArea});
    ASSERT_TRUE(board);
    EXPECT_EQ(board->colour(25, 200), 13) << "the frame";
    EXPECT_EQ(board->colour(300, 165), 10) << "a grid line";

    // The match, to its end.
    MatchPlayer player(game());
    const auto outcome = player.play(first_empty_cell);
    ASSERT_TRUE(outcome);

    // A key: the credits screen.
    game().keys({"space"});
    const auto credits = wait_for_picture("the credits screen", *credits_screen(), kWholeScreen, kCreditsRain);
    ASSERT_TRUE(credits);
    EXPECT_EQ(credits->colour(40, 200), 11) << "the left panel";
    EXPECT_GT(credits->count(15, kCreditsRain.front()), 0u) << "the rain";

    // A key: the window closes and the credits file is written on the way out.
    game().keys({"space"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();
    EXPECT_EQ(game().output(), "") << "the game printed on its standard output";

    const auto written = game().drive_e() / "TicTacToe.txt";
    const auto copy = game().desktop() / "TicTacToe.txt";
    ASSERT_TRUE(std::filesystem::is_regular_file(written));
    ASSERT_TRUE(std::filesystem::is_regular_file(copy));
    const std::string text = read_file(written);
    EXPECT_EQ(read_file(copy), text);
    std::size_t breaks = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        ++breaks;
    }
    EXPECT_EQ(breaks, 17u) << "18 lines with CR LF between them";
    EXPECT_TRUE(text.ends_with("\r\nTHANK YOU")) << text;
}

INSTANTIATE_TEST_SUITE_P(FramebufferAcceleration, WholeRun,
                         testing::Values(std::nullopt, "0", "1", "software", "opengl", "opengles2"),
                         [](const testing::TestParamInfo<std::optional<std::string>>& info) {
                             return info.param ? "Set_" + *info.param : std::string("Unset");
                         });

}  // namespace
}  // namespace e2e
