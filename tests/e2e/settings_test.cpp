// What the game remembers from one run to the next: each test ends a game and starts the
// next one with the same home, where the settings file is.
#include <fstream>
#include <sstream>

#include "e2e.h"
#include "support/audio.h"

namespace e2e {
namespace {

using Geometry = XSession::Geometry;

// Under a window manager, on a 1600x1200 desktop (fit: 1280x960).
class Remembered : public GameTest {
protected:
    bool with_window_manager() const override { return true; }
    std::pair<int, int> screen_size() const override { return {1600, 1200}; }
    GameStart game_start() const override
    {
        GameStart start;
        start.home = home_.path();
        return start;
    }

    std::filesystem::path settings_file() const { return home_.path() / ".config/tictactoe/tictactoe.ini"; }

    // Ends the game as its window's close button does; its settings are written then.
    void close_the_window()
    {
        const auto closed = run_command({close_window_program().string(), game().window()}, {{"DISPLAY", display()}});
        ASSERT_EQ(closed.code, 0);
        const auto code = game().process().wait_for(10s);
        ASSERT_TRUE(code) << "the game did not end";
        EXPECT_EQ(*code, 129) << game().errors();
    }

    bool again(const std::vector<std::string>& arguments = {})
    {
        GameStart start = game_start();
        start.arguments = arguments;
        return start_again(start);
    }

    // Waits until the window stands where `expected` says (the window manager places
    // and sizes it in its own time); fails with where it stood when it never does.
    void expect_window(const std::function<bool(const Geometry&)>& expected, const std::string& what)
    {
        std::optional<Geometry> last;
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < end) {
            last = game().geometry();
            if (last && expected(*last)) {
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << what << ": the window stands at "
                      << (last ? std::to_string(last->x) + "," + std::to_string(last->y) + " " +
                                 std::to_string(last->width) + "x" + std::to_string(last->height)
                               : std::string("(unknown)"));
    }
    void expect_size(int width, int height)
    {
        expect_window([&](const Geometry& g) { return g.width == width && g.height == height; },
                      std::to_string(width) + "x" + std::to_string(height));
    }

    std::string settings_text() const { return read_file(settings_file()); }

private:
    TempDir home_;
};

TEST_F(Remembered, ARunThatEndsFullScreenStartsTheNextFullScreenAndTheWindowAtItsOwnSize)
{
    expect_size(1280, 960);
    game().keys({"alt+Return"});
    expect_size(1600, 1200);
    close_the_window();
    EXPECT_NE(settings_text().find("fullscreen = yes\n"), std::string::npos) << settings_text();

    ASSERT_TRUE(again());
    expect_size(1600, 1200);
    ASSERT_TRUE(reach_title());
    game().keys({"alt+Return"});
    expect_size(1280, 960);
    close_the_window();
    EXPECT_NE(settings_text().find("fullscreen = no\n"), std::string::npos) << settings_text();
}

TEST_F(Remembered, AMovedAndResizedWindowComesBackAtThatSizeAndPlace)
{
    expect_size(1280, 960);
    game().resize(1000, 800);
    expect_size(1000, 800);
    game().move(120, 70);
    expect_window([](const Geometry& g) { return g.x != 160 || g.y != 120; }, "moved");
    const auto left = game().geometry();
    ASSERT_TRUE(left);
    close_the_window();

    ASSERT_TRUE(again());
    expect_window([&](const Geometry& g) { return g == *left; },
                  "back at " + std::to_string(left->x) + "," + std::to_string(left->y) + " 1000x800");
    ASSERT_TRUE(reach_title());
}

TEST_F(Remembered, APlaceOffEveryDisplayComesBackCentred)
{
    close_the_window();
    {
        std::ofstream out(settings_file(), std::ios::trunc);
        out << "window-size = 640x480\nwindow-position = 5000,4000\n";
    }
    ASSERT_TRUE(again());
    // In the middle, give or take the window manager's frame.
    expect_window(
        [](const Geometry& g) {
            return g.width == 640 && g.height == 480 && std::abs(g.x - 480) <= 40 && std::abs(g.y - 360) <= 40;
        },
        "640x480 in the middle");
    ASSERT_TRUE(reach_title());
}

TEST_F(Remembered, ScaleOneOpensTheScreenPixelForPixelForThatRunOnly)
{
    close_the_window();
    ASSERT_TRUE(again({"--scale", "1"}));
    expect_size(640, 480);
    ASSERT_TRUE(reach_title());
    close_the_window();
    EXPECT_NE(settings_text().find("scale = fit\n"), std::string::npos) << settings_text();

    ASSERT_TRUE(again({"--scale", "1", "--save"}));
    close_the_window();
    EXPECT_NE(settings_text().find("scale = 1\n"), std::string::npos) << settings_text();
    ASSERT_TRUE(again());
    expect_size(640, 480);
}

// Without a window manager the window covers the display itself; that comes back too.
class RememberedBare : public Remembered {
protected:
    bool with_window_manager() const override { return false; }
};

TEST_F(RememberedBare, ARunThatEndsFullScreenStartsTheNextFullScreen)
{
    expect_size(1280, 960);
    game().keys({"alt+Return"});
    expect_size(1600, 1200);
    close_the_window();
    ASSERT_TRUE(again());
    expect_size(1600, 1200);
    ASSERT_TRUE(reach_title());
    game().keys({"alt+Return"});
    expect_size(1280, 960);
}

// Muted, the computer's win sounds nothing, and each beep still lasts its length: the
// game's own delays are the same.
class Muted : public GameTest {
protected:
    std::vector<std::string> game_arguments() const override { return {"--mute"}; }
    GameStart game_start() const override
    {
        GameStart start;
        start.env = {{"TICTACTOE_TRACE_WAITS", trace_.path().string() + "/waits"}};
        return start;
    }

    TempDir trace_;
};

TEST_F(Muted, TheComputersWinSoundsNothingAndKeepsItsPace)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    const auto outcome = player.play(let_the_computer_win);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(*outcome, Outcome::computer_won) << describe(*outcome);
    game().keys({"space", "space"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();

    const auto samples = std::filesystem::exists(game().audio_file()) ? read_samples(game().audio_file())
                                                                       : std::vector<std::int16_t>{};
    EXPECT_TRUE(find_bursts(samples, 48000).empty()) << "a sound was heard";

    // The trace: "<microseconds> delay <ms>" as each wait begins. The beeps are the three
    // delay(1000), delay(500) pairs that follow the last move's delay(1000).
    std::istringstream lines(read_file(trace_.path() / "waits"));
    std::vector<std::pair<long long, std::string>> waits;
    long long at = 0;
    std::string kind;
    std::string rest;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        fields >> at >> kind;
        std::getline(fields, rest);
        waits.emplace_back(at, kind + rest);
    }
    std::size_t first = 0;
    for (std::size_t k = 0; k + 6 < waits.size(); ++k) {
        if (waits[k].second == "delay 1000" && waits[k + 1].second == "delay 1000" &&
            waits[k + 2].second == "delay 500" && waits[k + 6].second == "delay 500") {
            first = k + 1;
        }
    }
    ASSERT_NE(first, 0u) << "no beeps in the trace";
    for (std::size_t k = first; k < first + 6; ++k) {
        const long long lasted = waits[k + 1].first - waits[k].first;
        const long long asked = waits[k].second == "delay 1000" ? 1'000'000 : 500'000;
        EXPECT_NEAR(static_cast<double>(lasted), static_cast<double>(asked), 60'000.0) << "wait " << k;
    }
}

}  // namespace
}  // namespace e2e
