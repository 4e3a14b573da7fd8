#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "platform/images/png_file.h"
#include "support/audio.h"
#include "wine.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

void remove_files_in(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() || entry.is_symlink()) {
            fs::remove(entry.path());
        }
    }
}

// The real game as a Windows program under Wine, on a private X server: the same
// window, keys, pictures and sound as the Linux build's end-to-end tests look at.
class UnderWine : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(have_wine()) << "needs Wine (scripts/install-deps.sh windows)";
        ASSERT_TRUE(fs::is_regular_file(windows_program()))
            << windows_program() << " is not built (scripts/build-windows.sh)";
        ASSERT_TRUE(WinePrefix::get().ready()) << "wineboot failed";
        remove_files_in(WinePrefix::get().desktop());
        remove_files_in(WinePrefix::get().pictures());
        // Each test starts as a first run: nothing remembered from the one before.
        ASSERT_FALSE(WinePrefix::get().app_data().empty()) << "no %APPDATA% in the prefix";
        fs::remove_all(settings_file().parent_path());
        GameTest::SetUp();
    }

    void TearDown() override
    {
        GameTest::TearDown();
        WinePrefix::get().stop_programs();
    }

    GameStart game_start() const override { return WinePrefix::get().game_start(); }

    static fs::path settings_file() { return WinePrefix::get().app_data() / "TicTacToe" / "tictactoe.ini"; }
};

TEST_F(UnderWine, TitleBoardMatchCreditsThenTheCreditsFileInTheStartFolderAndOnTheDesktop)
{
    // The same pixels as the game's own routines draw, and crisp at whatever multiple
    // the desktop (with Wine's window frame) allows.
    const auto title = reach_title();
    ASSERT_TRUE(title);
    std::string why;
    EXPECT_TRUE(title->crisp(why)) << why;
    EXPECT_GT(title->count(9, {150, 50, 480, 130}), 200u) << "TIC TAC TOE in light blue, in its stroked font";

    game().keys({"space"});
    ASSERT_TRUE(wait_for_picture("the board screen", *board_screen({}), kWholeScreen, {kGridArea, kTurnArea}));

    MatchPlayer player(game());
    ASSERT_TRUE(player.play(first_empty_cell));

    game().keys({"space"});
    const auto credits = wait_for_picture("the credits screen", *credits_screen(), kWholeScreen, kCreditsRain);
    ASSERT_TRUE(credits);
    EXPECT_GT(credits->count(15, kCreditsRain.front()), 0u) << "the rain";

    game().keys({"space"});
    const auto code = game().process().wait_for(30s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();

    // E: is the folder it was started in; c:\windows\desktop the known Desktop folder,
    // which Wine keeps in the home's Desktop.
    const auto written = game().drive_e() / "TicTacToe.txt";
    const auto copy = WinePrefix::get().desktop() / "TicTacToe.txt";
    ASSERT_TRUE(fs::is_regular_file(written));
    ASSERT_TRUE(fs::is_regular_file(copy));
    const std::string text = read_file(written);
    EXPECT_EQ(read_file(copy), text);
    std::size_t breaks = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
        ++breaks;
    }
    EXPECT_EQ(breaks, 17u) << "18 lines with CR LF between them, and no CR added by Windows";
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\nTHANK YOU")) << text;
}

// --speak through the Windows speech (SAPI) and --narrate on standard output. Wine's
// speech has no voice to hear, so what is tested of SAPI is that the game opens it, or
// says in one line that it cannot, and plays a whole run either way; the sentences
// themselves are read from standard output.
class SpeakingUnderWine : public UnderWine {
protected:
    std::vector<std::string> game_arguments() const override { return {"--speak", "--narrate"}; }
};

TEST_F(SpeakingUnderWine, AWholeRunIsSaidOnStandardOutputAndSpeechOpensOrSaysWhyNot)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    const auto outcome = player.play(first_empty_cell);
    ASSERT_TRUE(outcome);
    game().keys({"space"});
    ASSERT_TRUE(wait_for_picture("the credits screen", *credits_screen(), kWholeScreen, kCreditsRain));
    game().keys({"space"});
    const auto code = game().process().wait_for(30s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();

    std::string out = game().output();
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_EQ(out.rfind("Tic Tac Toe. Press a key.\n", 0), 0u) << out;
    const char* result = *outcome == Outcome::user_won ? "\nYou win: three Xs on "
        : *outcome == Outcome::computer_won            ? "\nThe computer wins: three Os on "
                                                       : "\nDraw: the board is full and nobody has a line.\n";
    EXPECT_NE(out.find(result), std::string::npos) << out;
    EXPECT_NE(out.find("\nThank you for playing! Press a key.\nThe credits are in the file "), std::string::npos)
        << out;
    // The game's own lines on standard error: none, or the one that says speech is missing.
    std::string own;
    const std::string errors = game().errors();
    for (std::size_t at = 0; at < errors.size();) {
        const std::size_t end = std::min(errors.find('\n', at), errors.size());
        if (errors.compare(at, 10, "tictactoe:") == 0)
            own += errors.substr(at, end - at + 1);
        at = end + 1;
    }
    EXPECT_TRUE(own.empty() ||
                (own.starts_with("tictactoe: no speech: ") && std::count(own.begin(), own.end(), '\n') == 1))
        << own;
    std::cout << "[ speech  ] " << (own.empty() ? "SAPI opened under Wine" : own) << std::endl;
}

// The disk audio driver's clock runs off the wall clock, under Wine more than natively.
TEST_F(UnderWine, AMatchTheComputerWinsSoundsThreeBeepsOf1000HzOneSecondLongHalfASecondApart)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    const auto outcome = player.play(let_the_computer_win);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(*outcome, Outcome::computer_won) << "the match ended with " << describe(*outcome);

    const auto file = game().audio_file();
    std::uintmax_t size = 0;
    for (int settled = 0; settled < 10;) {
        std::this_thread::sleep_for(500ms);
        const std::uintmax_t now = fs::exists(file) ? fs::file_size(file) : 0;
        settled = now == size ? settled + 1 : 0;
        size = now;
    }
    const auto bursts = find_bursts(read_samples(file), 48000);
    ASSERT_EQ(bursts.size(), 3u);
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        EXPECT_NEAR(bursts[k].hz, 1000.0, 10.0) << "beep " << k;
        EXPECT_NEAR(bursts[k].length, 1.0, 0.15) << "beep " << k;
        if (k > 0) {
            const double gap = bursts[k].start - (bursts[k - 1].start + bursts[k - 1].length);
            EXPECT_NEAR(gap, 0.5, 0.15) << "before beep " << k;
        }
    }
}

// Wine takes a second or two to end a Windows process; the game itself ends at once.
TEST_F(UnderWine, ClosingTheWindowEndsTheRunWithCode129AndWritesNoFile)
{
    ASSERT_TRUE(reach_board());
    const auto asked = std::chrono::steady_clock::now();
    const auto closed = run_command({close_window_program().string(), game().window()}, {{"DISPLAY", display()}});
    ASSERT_EQ(closed.code, 0);
    const auto code = game().process().wait_for(10s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_EQ(*code, 129) << game().errors();
    EXPECT_FALSE(fs::exists(game().drive_e() / "TicTacToe.txt"));
    EXPECT_FALSE(fs::exists(WinePrefix::get().desktop() / "TicTacToe.txt"));
}

// The settings go into %APPDATA%, and a run that ends full screen starts the next one so.
TEST_F(UnderWine, FullScreenComesBackFromTheSettingsInAppData)
{
    ASSERT_TRUE(reach_title());
    game().keys({"alt+Return"});
    ASSERT_TRUE(game().wait_for("full screen", [](const Screen& s) { return s.window_width() == 1280; }));
    const auto closed = run_command({close_window_program().string(), game().window()}, {{"DISPLAY", display()}});
    ASSERT_EQ(closed.code, 0);
    const auto code = game().process().wait_for(10s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 129) << game().errors();
    const std::string text = read_file(settings_file());
    EXPECT_NE(text.find("fullscreen = yes\n"), std::string::npos) << settings_file() << ": " << text;
    WinePrefix::get().stop_programs();

    ASSERT_TRUE(start_again(game_start()));
    ASSERT_TRUE(game().wait_for("full screen again",
                                [](const Screen& s) { return s.window_width() == 1280 && s.window_height() == 1024; }));
    ASSERT_TRUE(reach_title());
}

// Print Screen saves the screen into the known Pictures folder (Wine's is the home's
// Pictures), not into the folder the game was started in.
TEST_F(UnderWine, PrintScreenSavesTheScreenInThePicturesFolder)
{
    ASSERT_TRUE(reach_title());
    game().keys({"Print"});
    fs::path saved;
    for (int tries = 0; tries < 100 && saved.empty(); ++tries) {
        std::this_thread::sleep_for(100ms);
        for (const auto& entry : fs::directory_iterator(WinePrefix::get().pictures())) {
            if (entry.path().extension() == ".png" && entry.path().filename().string().starts_with("tictactoe-")) {
                saved = entry.path();
            }
        }
    }
    ASSERT_FALSE(saved.empty()) << "no picture in " << WinePrefix::get().pictures();
    std::this_thread::sleep_for(500ms);  // written in full
    const auto picture = platform::read_png(saved);
    const auto title = title_screen();
    std::size_t differing = 0;
    for (int y = 0; y < platform::Framebuffer::height; ++y) {
        for (int x = 0; x < platform::Framebuffer::width; ++x) {
            bool animated = false;
            for (const auto& area : kTitleAnimation) {
                animated = animated || area.contains(x, y);
            }
            const auto at = static_cast<std::size_t>(y) * platform::Framebuffer::width + static_cast<std::size_t>(x);
            differing += !animated && picture.pixels[at] != title->pixels[at];
        }
    }
    EXPECT_EQ(differing, 0u) << "pixels of the still title that differ in " << saved;
    EXPECT_TRUE(fs::is_empty(game().drive_e()));
}

// Ctrl+C in the console the game was started from ends the run at once with 130, as on
// the other systems. The console is a real one, Wine's on a pseudo-terminal (script),
// and the key comes as the console event it makes. (Wine 8 cannot send Ctrl+Break's
// event to a whole console, so that one is left to Windows.)
TEST(UnderWineInAConsole, CtrlCEndsTheRunWithCode130AndWritesNoFile)
{
    ASSERT_TRUE(have_wine());
    ASSERT_TRUE(fs::is_regular_file(windows_program())) << windows_program() << " is not built";
    ASSERT_TRUE(WinePrefix::get().ready());
    remove_files_in(WinePrefix::get().desktop());
    XSession x;
    ASSERT_FALSE(x.display().empty());
    TempDir dir;
    const auto started_here = dir.path() / "started-here";
    fs::create_directories(started_here);
    std::string program = "Z:" + windows_program().string();
    std::replace(program.begin(), program.end(), '/', '\\');
    Launch launch;
    launch.argv = {"/usr/bin/script", "-qec", "/usr/bin/wine '" TTT_CONSOLE_CTRL_PROGRAM "' '" + program + "' c",
                   "/dev/null"};
    launch.env = WinePrefix::get().env();
    launch.env["DISPLAY"] = x.display();
    launch.env["SDL_AUDIODRIVER"] = "dummy";
    launch.cwd = started_here;
    launch.stdout_file = dir.path() / "stdout";
    launch.stderr_file = dir.path() / "stderr";
    Process console(launch);
    const auto code = console.wait_for(90s);
    WinePrefix::get().stop_programs();
    ASSERT_TRUE(code) << "the console program did not end";
    EXPECT_EQ(*code, 130) << "100-103: the console program failed; " << read_file(dir.path() / "stderr");
    EXPECT_TRUE(fs::is_empty(started_here));
    EXPECT_FALSE(fs::exists(WinePrefix::get().desktop() / "TicTacToe.txt"));
}

struct NoWindowCase {
    const char* name;
    std::optional<std::string> video_driver;  // SDL_VIDEODRIVER
};

void PrintTo(const NoWindowCase& c, std::ostream* out) { *out << c.name; }

class UnderWineWithoutWindow : public testing::TestWithParam<NoWindowCase> {};

// "No graphics" on Windows is a window that cannot be made: Windows' own video driver
// without a display (SDL starts its video, but no window comes), or a video driver that
// does not exist. The report and the exit code are those of every other build.
TEST_P(UnderWineWithoutWindow, PrintsTheReportWaitsForAKeyAndEndsWithCode1)
{
    ASSERT_TRUE(have_wine());
    ASSERT_TRUE(fs::is_regular_file(windows_program())) << windows_program() << " is not built";
    ASSERT_TRUE(WinePrefix::get().ready());
    TempDir dir;
    const auto started_here = dir.path() / "started-here";
    fs::create_directories(started_here);
    Launch launch;
    launch.argv = WinePrefix::get().game_start().command;
    launch.env = WinePrefix::get().env();
    launch.env["SDL_VIDEODRIVER"] = GetParam().video_driver;
    launch.env["DISPLAY"] = std::nullopt;
    launch.cwd = started_here;
    launch.stdout_file = dir.path() / "stdout";
    launch.stderr_file = dir.path() / "stderr";
    Process game(launch);
    const auto code = game.wait_for(60s);
    WinePrefix::get().stop_programs();
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 1) << read_file(dir.path() / "stderr");
    EXPECT_EQ(read_file(dir.path() / "stdout"),
              "Graphics error: Graphics hardware not detected\n"
              "\n"
              "Press any key to halt:\n"
              "\n"
              "Just write the name of your current drive\n"
              "\n"
              "In function initgraph of function InitialGraph line number 1160\n"
              "\n"
              "Write--c:\\\\tc\\\\bgi or d:\\\\tc\\\\bgi or f:\\\\tc\\\\bgi or g:\\\\tc\\\\bgi");
    EXPECT_TRUE(fs::is_empty(started_here));
}

INSTANTIATE_TEST_SUITE_P(Drivers, UnderWineWithoutWindow,
                         testing::Values(NoWindowCase{"WindowsOwn", std::nullopt},
                                         NoWindowCase{"NoSuchDriver", "no-such-driver"}),
                         [](const testing::TestParamInfo<NoWindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
