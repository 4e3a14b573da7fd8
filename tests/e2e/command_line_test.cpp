// The real game's command line, with a display it could open a window on: --help and
// --version answer and end at once, a wrong option is refused in one line, and none of
// them opens a window or writes a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/game.h"
#include "support/process.h"
#include "support/x_session.h"

namespace e2e {
namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    const char* output_start;  // what standard output begins with
    const char* errors;  // standard error, exactly
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class CommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, AnswersWithoutOpeningAWindow)
{
    if (!have_x_tools()) {
        GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh test)";
    }
    const LineCase& c = GetParam();
    XSession x;
    ASSERT_FALSE(x.display().empty());
    TempDir dir;
    const auto started_here = dir.path() / "started-here";
    std::filesystem::create_directories(started_here);
    Launch launch;
    launch.argv = {game_program().string()};
    launch.argv.insert(launch.argv.end(), c.arguments.begin(), c.arguments.end());
    launch.cwd = started_here;
    launch.stdout_file = dir.path() / "stdout";
    launch.stderr_file = dir.path() / "stderr";
    launch.env = {
        {"DISPLAY", x.display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", "x11"},
        {"HOME", (dir.path() / "home").string()},
    };
    launch.env.merge(sanitizer_environment());
    Process game(launch);
    const auto code = game.wait_for(10s);
    ASSERT_TRUE(code) << "the game did not end: it runs instead of answering";
    EXPECT_EQ(*code, c.code);
    EXPECT_EQ(read_file(dir.path() / "stdout").rfind(c.output_start, 0), 0u) << read_file(dir.path() / "stdout");
    EXPECT_EQ(read_file(dir.path() / "stderr"), c.errors);
    EXPECT_FALSE(x.find_window("Tic Tac Toe"));
    EXPECT_TRUE(std::filesystem::is_empty(started_here));
}

const LineCase kLineCases[] = {
    {"Help", {"--help"}, 0, "Usage: tictactoe [OPTION]...\n", ""},
    {"Version", {"--version"}, 0, "tictactoe " TTT_VERSION "\n", ""},
    {"UnknownOption",
     {"--frobnicate"},
     2,
     "",
     "tictactoe: unknown option '--frobnicate' (tictactoe --help lists the options)\n"},
    {"Argument",
     {"board.txt"},
     2,
     "",
     "tictactoe: unexpected argument 'board.txt' (tictactoe --help lists the options)\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
