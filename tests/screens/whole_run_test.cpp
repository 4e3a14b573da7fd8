// A whole run in the replay tool, from the title screen to the credits file, and the
// ways the credits file can end a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_run.h"

namespace {

namespace fs = std::filesystem;

using screens_test::Event;
using screens_test::ReplayRun;

// A match the computer opens and wins at the default start time; the result is up
// from 18.5 s, and the key at 30 s takes it away. `credits_keys` end the credits.
std::string match_then(const std::string& credits_keys)
{
    return "@2000 x @8000 1 1 @12000 0 0 @30000 k " + credits_keys;
}

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The index of the first event after `from` that `is` picks, or the event count.
template <typename Pick>
std::size_t first(const ReplayRun& run, std::size_t from, Pick is)
{
    for (std::size_t n = from; n < run.events.size(); ++n)
        if (is(run.events[n]))
            return n;
    return run.events.size();
}

bool text_at(const Event& e, int x, int y) { return e.event == "text" && e.x == x && e.y == y; }

TEST(WholeRun, GoesFromTheTitleToTheCreditsFileInItsOrder)
{
    const fs::path folder = screens_test::test_folder();
    fs::create_directories(folder / "root" / "Desktop");
    const ReplayRun run = screens_test::replay(folder, {"--root", "root", "--keys", match_then("@31000 q")});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    // Each phase is known by the first thing it does; they come one after the other.
    struct Phase {
        const char* name;
        bool (*is)(const Event&);
    };
    const Phase phases[] = {
        {"title", [](const Event& e) { return e.event == "text" && e.s == "TIC TAC TOE" && e.font == 8; }},
        {"title's key", [](const Event& e) { return e.event == "key-wait"; }},
        {"board screen", [](const Event& e) { return e.event == "text" && e.s == "TIC TAC TOE Game........."; }},
        {"match", [](const Event& e) { return e.event == "board"; }},
        {"outcome", [](const Event& e) { return text_at(e, 240, 350); }},
        {"outcome's key", [](const Event& e) { return e.event == "key-wait"; }},
        {"credits screen", [](const Event& e) { return text_at(e, 50, 50); }},
        {"credits' key", [](const Event& e) { return e.event == "key-wait"; }},
        {"text mode", [](const Event& e) { return e.event == "screen"; }},
        {"end", [](const Event& e) { return e.event == "exit"; }},
    };
    std::size_t at = 0;
    std::int64_t t = 0;
    std::vector<std::int64_t> times;
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        at = first(run, at, phase.is);
        ASSERT_LT(at, run.events.size());
        EXPECT_GE(run.events[at].t, t);
        t = run.events[at].t;
        times.push_back(t);
    }
    // Nothing waits for a key between the credits and the end, and ReadMe shows nothing:
    // the text screen is empty. The exit line itself, written on standard output after
    // the credits file took the program's standard output, shows that the process's own
    // survived.
    EXPECT_EQ(times,
              (std::vector<std::int64_t>{0, 1000 + 2 * 510, 2020, 2020, 18500, 18500, 30000, 31000, 31000, 31000}));
    EXPECT_EQ(run.events[at].line, "{\"t\":31000,\"event\":\"exit\",\"code\":0}");
    EXPECT_EQ(at, run.events.size() - 1);
    EXPECT_EQ(run.of_kind("screen").front().line, "{\"t\":31000,\"event\":\"screen\",\"lines\":[]}");

    // And on the way out the credits file and its copy.
    const std::string credits = bytes_of(folder / "root" / "TicTacToe.txt");
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 17);
    EXPECT_TRUE(credits.ends_with("\r\nTHANK YOU"));
    EXPECT_EQ(bytes_of(folder / "root" / "Desktop" / "TicTacToe.txt"), credits);
}

TEST(WholeRun, AKeyAlreadyWaitingEndsTheCreditsBeforeTheFirstFrame)
{
    const fs::path folder = screens_test::test_folder();
    fs::create_directories(folder / "root" / "Desktop");
    const ReplayRun run =
        screens_test::replay(folder, {"--root", "root", "--shots", "shots", "--keys", match_then("q")});
    ASSERT_EQ(run.code, 0) << run.errors;

    const auto waits = run.of_kind("key-wait");
    ASSERT_GE(waits.size(), 2u);
    EXPECT_EQ(waits.back().t, 30000);
    EXPECT_EQ(run.events.back().line, "{\"t\":30000,\"event\":\"exit\",\"code\":0}");

    // At its key read the credits are up and no rain has fallen in the right panel.
    char name[8];
    std::snprintf(name, sizeof name, "%03zu", waits.size());
    const platform::Framebuffer screen = run.shot(name);
    EXPECT_EQ(screen.at(40, 35), 11);
    EXPECT_EQ(screen.at(608, 430), 11);
    int rain = 0;
    for (int y = 36; y < 430; ++y)
        for (int x = 488; x < 608; ++x)
            rain += screen.at(x, y) != 0;
    EXPECT_EQ(rain, 0);
}

// Where the credits file can or cannot go, seen from outside: the exit code, standard
// error, and what is left on disk. --root makes a drive folder that is missing, with
// its desktop.
TEST(WholeRun, TheCreditsFileDecidesHowTheRunEnds)
{
    enum class Root { full, no_desktop, missing, credits_name_taken };
    struct Case {
        const char* name;
        Root root;
        int code;
        bool credits_written, copy_written, desktop_there;
        const char* errors;  // with @ROOT@ for the drive folder's real path
    };
    const Case cases[] = {
        {"everything there", Root::full, 0, true, true, true, ""},
        {"no desktop folder", Root::no_desktop, 0, true, false, false, ""},
        {"no drive folder", Root::missing, 0, true, true, true, ""},
        {"a folder where the credits file goes", Root::credits_name_taken, 2, false, false, true,
         "TicTacToe: cannot write e:\\TicTacToe.txt (@ROOT@/TicTacToe.txt): Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = screens_test::test_folder();
        const fs::path root = folder / "root";
        if (c.root != Root::missing)
            fs::create_directories(root);
        if (c.root == Root::full || c.root == Root::credits_name_taken)
            fs::create_directories(root / "Desktop");
        if (c.root == Root::credits_name_taken)
            fs::create_directories(root / "TicTacToe.txt");
        const ReplayRun run = screens_test::replay(folder, {"--root", "root", "--keys", match_then("q")});
        EXPECT_EQ(run.code, c.code);
        std::string errors = c.errors;
        if (const auto at = errors.find("@ROOT@"); at != std::string::npos)
            errors.replace(at, 6, root.string());
        EXPECT_EQ(run.errors, errors);
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.back().line, "{\"t\":30000,\"event\":\"exit\",\"code\":" + std::to_string(c.code) + "}");
        EXPECT_EQ(fs::is_regular_file(root / "TicTacToe.txt"), c.credits_written);
        EXPECT_EQ(fs::exists(root / "Desktop" / "TicTacToe.txt"), c.copy_written);
        EXPECT_EQ(fs::exists(root / "Desktop"), c.desktop_there);
    }
}

}  // namespace
