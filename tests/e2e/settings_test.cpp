// What the game remembers from one run to the next: each test ends a game and starts the
// next one with the same home, where the settings file is.
#include <cstdio>
#include <cstdlib>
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

// Settings larger than the display, from the file or the command line: the game starts
// all the same, in a window fitted to the display, and says so in one line. The file
// keeps what it held, so that a larger display shows it again.
struct TooLargeCase {
    const char* name;
    const char* file;
    std::vector<std::string> arguments;
    int width, height;  // the window's inside on the 800x600 display
    const char* says;  // after "tictactoe: "
};

void PrintTo(const TooLargeCase& c, std::ostream* out) { *out << c.name; }

class TooLarge : public RememberedBare, public testing::WithParamInterface<TooLargeCase> {
protected:
    std::pair<int, int> screen_size() const override { return {800, 600}; }
    GameStart game_start() const override
    {
        GameStart start = Remembered::game_start();
        std::filesystem::create_directories(settings_file().parent_path());
        std::ofstream(settings_file()) << GetParam().file;
        start.arguments = GetParam().arguments;
        return start;
    }

    // Waits until the game has said `expected` on standard error, and nothing else.
    void expect_errors(const std::string& expected)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (game().errors().size() < expected.size() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(game().errors(), expected);
    }
};

TEST_P(TooLarge, StartsInAWindowFittedToTheDisplay)
{
    const TooLargeCase& c = GetParam();
    expect_size(c.width, c.height);
    expect_errors(std::string("tictactoe: ") + c.says + "\n");
    ASSERT_TRUE(reach_title());
    close_the_window();
    EXPECT_NE(settings_text().find(c.file), std::string::npos) << settings_text();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TooLarge,
    testing::Values(
        TooLargeCase{"Scale32",
                     "scale = 32\n",
                     {},
                     640,
                     480,
                     "scale 32 is larger than the display (800x600); the window opens at 640x480"},
        TooLargeCase{"HugeSize",
                     "window-size = 20000x20000\n",
                     {},
                     800,
                     600,
                     "window size 20000x20000 is larger than the display (800x600); the window opens at 800x600"},
        TooLargeCase{"TooWide",
                     "window-size = 20000x500\n",
                     {},
                     800,
                     500,
                     "window size 20000x500 is larger than the display (800x600); the window opens at 800x500"},
        TooLargeCase{"ScaleOnTheCommandLine",
                     "scale = fit\n",
                     {"--scale", "64"},
                     640,
                     480,
                     "scale 64 is larger than the display (800x600); the window opens at 640x480"}),
    [](const testing::TestParamInfo<TooLargeCase>& info) { return std::string(info.param.name); });

// Under a window manager the window fits the display with its frame around it.
class TooLargeFramed : public TooLarge {
protected:
    bool with_window_manager() const override { return true; }

    // The window with its frame, as the X server and the window manager tell it (xdotool
    // counts the frame into the inside's place under a window manager that reparents).
    std::optional<Geometry> framed()
    {
        const auto env = std::map<std::string, std::optional<std::string>>{{"DISPLAY", display()}};
        const auto inside = run_command({"/usr/bin/xwininfo", "-id", game().window()}, env);
        const auto extents = run_command({"/usr/bin/xprop", "-id", game().window(), "_NET_FRAME_EXTENTS"}, env);
        const auto field = [&](const std::string& name) {
            const std::size_t at = inside.out.find(name);
            return at == std::string::npos ? -1 : std::atoi(inside.out.c_str() + at + name.size());
        };
        int left = 0, right = 0, top = 0, bottom = 0;
        const std::size_t equals = extents.out.find('=');
        if (inside.code != 0 || equals == std::string::npos ||
            std::sscanf(extents.out.c_str() + equals + 1, "%d, %d, %d, %d", &left, &right, &top, &bottom) != 4) {
            return std::nullopt;
        }
        return Geometry{field("Absolute upper-left X:") - left, field("Absolute upper-left Y:") - top,
                        field("Width:") + left + right, field("Height:") + top + bottom};
    }
};

TEST_P(TooLargeFramed, FitsTheDisplayWithItsFrame)
{
    const auto on_screen = [](const Geometry& g) {
        return g.x >= 0 && g.y >= 0 && g.x + g.width <= 800 && g.y + g.height <= 600 && g.width > 640 && g.height > 480;
    };
    std::optional<Geometry> last;
    const auto end = std::chrono::steady_clock::now() + 15s;
    while ((!(last = framed()) || !on_screen(*last)) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(last) << "the window's frame cannot be told";
    EXPECT_TRUE(on_screen(*last)) << "the frame stands at " << last->x << "," << last->y << " " << last->width << "x"
                                  << last->height;
    ASSERT_TRUE(reach_title());
    EXPECT_NE(game().errors().find("is larger than the display (800x600)"), std::string::npos) << game().errors();
}

INSTANTIATE_TEST_SUITE_P(Settings, TooLargeFramed,
                         testing::Values(TooLargeCase{"HugeSize", "window-size = 20000x20000\n", {}, 0, 0, ""}),
                         [](const testing::TestParamInfo<TooLargeCase>& info) { return std::string(info.param.name); });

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

    const auto samples =
        std::filesystem::exists(game().audio_file()) ? read_samples(game().audio_file()) : std::vector<std::int16_t>{};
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
