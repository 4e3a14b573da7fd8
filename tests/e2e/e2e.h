#pragma once

// What every end-to-end test starts from: a private X server and the game on it,
// shown and at its title screen.

#include <gtest/gtest.h>

#include "support/game.h"
#include "support/match_player.h"
#include "support/reference.h"
#include "support/x_session.h"

namespace e2e {

// The rings and the flashing signature move; the rest of the title stands still.
inline const std::vector<Area> kTitleAnimation = {
    {0, 0, 639, 22}, {0, 0, 22, 479}, {617, 0, 639, 479}, {0, 457, 639, 479}, {260, 230, 480, 300},
};
// The rain falls in the right panel of the credits screen.
inline const std::vector<Area> kCreditsRain = {{488, 36, 607, 429}};

class GameTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!have_x_tools()) {
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh test)";
        }
        if (with_window_manager() && !have_window_manager()) {
            GTEST_SKIP() << "needs a window manager, openbox (scripts/install-deps.sh test)";
        }
        x_ = std::make_unique<XSession>(screen_size().first, screen_size().second);
        ASSERT_FALSE(x_->display().empty());
        if (with_window_manager()) {
            ASSERT_TRUE(x_->start_window_manager());
        }
        GameStart start = game_start();
        const auto arguments = game_arguments();
        start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
        game_ = std::make_unique<Game>(*x_, start);
        ASSERT_TRUE(game_->show());
    }

    void TearDown() override
    {
        game_.reset();  // the game first, while its X server still runs
        x_.reset();
    }

    // Whether the game's window is managed (most tests do without: SDL takes the focus
    // itself).
    virtual bool with_window_manager() const { return false; }
    virtual std::pair<int, int> screen_size() const { return {1280, 1024}; }
    // The game's command line, after its name.
    virtual std::vector<std::string> game_arguments() const { return {}; }
    // How the game is started (the Windows build's tests start it under Wine).
    virtual GameStart game_start() const { return {}; }

    Game& game() { return *game_; }
    // Starts the game once more on the same X server, once the one before has ended.
    bool start_again(const GameStart& start)
    {
        game_ = std::make_unique<Game>(*x_, start);
        return game_->show();
    }
    const std::string& display() const { return x_->display(); }

    // Waits until the window shows `expected` in `area` outside `except`; fails with
    // what differs when it never does.
    std::optional<Screen> wait_for_picture(const std::string& what, const platform::Framebuffer& expected, Area area,
                                           const std::vector<Area>& except = {},
                                           std::chrono::milliseconds timeout = 30s)
    {
        std::string differences;
        auto shown = game().wait_for(
            what,
            [&](const Screen& s) {
                differences = s.differences(expected, area, except);
                return differences.empty();
            },
            timeout);
        if (!shown) {
            game().keep(expected, "expected");
            ADD_FAILURE() << what << ": " << differences;
        }
        return shown;
    }

    std::optional<Screen> reach_title()
    {
        return wait_for_picture("the title screen", *title_screen(), kWholeScreen, kTitleAnimation);
    }

    // The title, then a key: the board screen, before or after the computer's opening.
    std::optional<Screen> reach_board()
    {
        if (!reach_title()) {
            return std::nullopt;
        }
        game().keys({"space"});
        return wait_for_picture("the board screen", *board_screen({}), kWholeScreen, {kGridArea, kTurnArea});
    }

    // A whole run from the title: the match played cell by cell, a key for the result and
    // one for the credits screen; the game's exit code, or nothing when a step failed.
    std::optional<int> play_to_the_end()
    {
        if (!reach_board()) {
            return std::nullopt;
        }
        MatchPlayer player(game());
        if (!player.play(first_empty_cell)) {
            return std::nullopt;
        }
        game().keys({"space"});
        if (!wait_for_picture("the credits screen", *credits_screen(), kWholeScreen, kCreditsRain)) {
            return std::nullopt;
        }
        game().keys({"space"});
        const auto code = game().process().wait_for(20s);
        EXPECT_TRUE(code) << "the game did not end";
        return code;
    }

private:
    std::unique_ptr<XSession> x_;
    std::unique_ptr<Game> game_;
};

}  // namespace e2e
