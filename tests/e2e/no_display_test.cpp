/*
 * Runs the game as a child process where it can get no usable graphics, and checks that it reports
 * this on standard output, ends with code 1 and leaves its working directory and the desktop
 * empty. Each case names a display or asks for an X server at a given depth; one parameterised
 * test builds the environment from it, waits for the exit, then reads the captured output files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/game.h"
#include "support/process.h"
#include "support/x_session.h"

namespace e2e {
namespace {

struct NoDisplayCase {
    const char* name;
    // Without a value DISPLAY is left unset; a case with a nonzero depth has it replaced by its
    // own server's display.
    std::optional<std::string> display;
    int x_server_depth;  // 0: no X server of the test's own; else its display, in these bits
    const char* message;  // grapherrormsg's, on the report's first line
    const char* errors;  // what standard error starts with
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

// With standard input at its end, the report's key wait ends at once.
TEST_P(NoDisplay, PrintsTheNineLineReportAndEndsWithCode1WritingNoFile)
{
    // Declared out here so that the server outlives the block below; locals go in reverse order,
    // so the game's Process is destroyed before it.
    std::unique_ptr<XSession> x;
    std::optional<std::string> display = GetParam().display;
    if (GetParam().x_server_depth != 0) {
        if (!have_x_tools()) {
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh test)";
        }
        x = std::make_unique<XSession>(640, 480, GetParam().x_server_depth);
        ASSERT_FALSE(x->display().empty());
        display = x->display();
    }
    TempDir dir;
    const auto started_here = dir.path() / "started-here";
    const auto desktop = dir.path() / "home" / "Desktop";
    std::filesystem::create_directories(started_here);
    std::filesystem::create_directories(desktop);
    Launch launch;
    launch.argv = {game_program().string()};
    launch.cwd = started_here;
    launch.stdout_file = dir.path() / "stdout";
    launch.stderr_file = dir.path() / "stderr";
    // With WAYLAND_DISPLAY or SDL_VIDEODRIVER inherited, SDL could pick another video driver and
    // the case would not test DISPLAY.
    launch.env = {
        {"DISPLAY", display},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt},
        {"HOME", (dir.path() / "home").string()},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"XDG_RUNTIME_DIR", std::nullopt},  // as in a root shell: libwayland would complain
    };
    // merge adds only keys that are not there yet, so the entries above win.
    launch.env.merge(sanitizer_environment());
    Process game(launch);
    const auto code = game.wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    const std::string errors = read_file(dir.path() / "stderr");
    EXPECT_EQ(*code, 1) << errors;
    EXPECT_EQ(read_file(dir.path() / "stdout"),
              std::string("Graphics error: ") + GetParam().message +
                  "\n"
                  "\n"
                  "Press any key to halt:\n"
                  "\n"
                  "Just write the name of your current drive\n"
                  "\n"
                  "In function initgraph of function InitialGraph line number 1160\n"
                  "\n"
                  "Write--c:\\\\tc\\\\bgi or d:\\\\tc\\\\bgi or f:\\\\tc\\\\bgi or g:\\\\tc\\\\bgi");
    if (*GetParam().errors == '\0') {
        EXPECT_EQ(errors, "");
    } else {  // the reason, on one line
        // The first newline must also be the last character: "ab\n" has size 3 and its newline at
        // 2, while a second line would put the first newline earlier.
        EXPECT_TRUE(errors.starts_with(GetParam().errors) && errors.find('\n') == errors.size() - 1) << errors;
    }
    EXPECT_TRUE(std::filesystem::is_empty(started_here));
    EXPECT_TRUE(std::filesystem::is_empty(desktop));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplay,
    testing::Values(NoDisplayCase{"DisplayUnset", std::nullopt, 0, "Graphics hardware not detected", ""},
                    NoDisplayCase{"DisplayThatIsNotThere", ":4987", 0, "Graphics hardware not detected", ""},
                    // The display is there, but SDL draws in no window of 8 bits a pixel.
                    NoDisplayCase{"DisplayOf8Bits", std::nullopt, 8, "Invalid graphics mode for selected driver",
                                  "tictactoe: cannot draw in the window: "}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
