/*
 * Runs the real game where it can reach no display and checks how it gives up: a fixed report on
 * standard output, exit code 1 and no files left behind. Each case starts one process in a
 * temporary folder, waits for it to end and only then reads the captured output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/game.h"
#include "support/process.h"

namespace e2e {
namespace {

struct NoDisplayCase {
    const char* name;
    std::optional<std::string> display;
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

// With standard input at its end, the report's key wait ends at once.
TEST_P(NoDisplay, PrintsTheNineLineReportAndEndsWithCode1WritingNoFile)
{
    TempDir dir;
    const auto started_here = dir.path() / "started-here";
    const auto desktop = dir.path() / "home" / "Desktop";
    std::filesystem::create_directories(started_here);
    // Both folders exist beforehand, so a file the game tried to write there would succeed and be
    // noticed.
    std::filesystem::create_directories(desktop);
    Launch launch;
    launch.argv = {game_program().string()};
    launch.cwd = started_here;
    launch.stdout_file = dir.path() / "stdout";
    launch.stderr_file = dir.path() / "stderr";
    // The other display variables are cleared as well, so the session running the tests cannot
    // lend the game a screen.
    launch.env = {
        {"DISPLAY", GetParam().display},          {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt},
        {"HOME", (dir.path() / "home").string()}, {"XDG_CONFIG_HOME", std::nullopt},
    };
    launch.env.merge(sanitizer_environment());
    Process game(launch);
    const auto code = game.wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 1) << read_file(dir.path() / "stderr");
    // The comparison is exact, down to the missing line break at the end. Each group of four
    // backslashes in the literal is two in the output.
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
    EXPECT_TRUE(std::filesystem::is_empty(started_here));
    EXPECT_TRUE(std::filesystem::is_empty(desktop));
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         testing::Values(NoDisplayCase{"DisplayUnset", std::nullopt},
                                         NoDisplayCase{"DisplayThatIsNotThere", ":4987"}),
                         [](const testing::TestParamInfo<NoDisplayCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // case names have no spaces.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
