// The settings file met by the real game, in a window of SDL's offscreen driver: what it
// cannot read whole it leaves exactly as it is, what is no setting it keeps, what it
// writes the next run reads, two runs at once keep each other's changes, and no setting
// keeps the game from starting. Each case says what must come out: the exit code, the
// lines on standard error, and what is left on the disk.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hidden_names.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_bytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// One run's surroundings: a home with the settings folder in it, the folder the game
// starts in, a recording that ends at the title (the run ends with 3 once its window
// stood), and the command line after it.
struct Home {
    e2e::TempDir dir;
    fs::path home = dir.path() / "home";
    fs::path start = dir.path() / "start";
    fs::path folder = home / ".config" / "tictactoe";
    fs::path file = folder / "tictactoe.ini";
    std::string skip_reason;

    Home()
    {
        fs::create_directories(folder);
        fs::create_directories(start / "Desktop");
        fs::create_directories(dir.path() / "runtime");
        fs::permissions(dir.path() / "runtime", fs::perms::owner_all);
        write_bytes(dir.path() / "title.keys", "# start-time 1000000000\n");
    }

    // The settings file as a link to `target`, made by `make`, in the test's own folder.
    fs::path link_to(const std::string& name, const std::function<void(const fs::path&)>& make)
    {
        const fs::path target = dir.path() / "elsewhere" / name;
        fs::create_directories(target.parent_path());
        make(target);
        fs::create_symlink(target, file);
        return target;
    }

    e2e::Launch launch(const std::vector<std::string>& arguments, const std::string& name,
                       const fs::path& recording) const
    {
        e2e::Launch launch;
        launch.argv = {TICTACTOE_GAME, "--playback", recording.string()};
        launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
        launch.cwd = start;
        launch.stdout_file = dir.path() / (name + ".out");
        launch.stderr_file = dir.path() / (name + ".err");
        launch.env = {
            {"HOME", home.string()},
            {"XDG_CONFIG_HOME", std::nullopt},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            // The window's own pixels: through OpenGL, Mesa keeps allocations to the end,
            // which the sanitizer build's leak check counts against the game.
            {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
            {"TICTACTOE_FONT_DIR", std::nullopt},
            {"TICTACTOE_TRACE_WAITS", (dir.path() / (name + ".waits")).string()},
            {"XDG_RUNTIME_DIR", (dir.path() / "runtime").string()},
            {"LSAN_OPTIONS", "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0"},
        };
        return launch;
    }
};

std::string bytes_of(const fs::path& file) { return e2e::read_file(file); }

struct SettingsFault {
    const char* name;
    std::function<void(Home&)> arrange;
    std::vector<std::string> arguments;
    int exit_code;
    std::string errors;  // regex for all of standard error; FILE stands for the settings file's path
    std::function<void(const Home&)> check;
};

void PrintTo(const SettingsFault& fault, std::ostream* out) { *out << fault.name; }

class SettingsFaults : public testing::TestWithParam<SettingsFault> {};

std::string regex_quoted(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

TEST_P(SettingsFaults, EndAsTheyShould)
{
    const SettingsFault& fault = GetParam();
    Home home;
    fault.arrange(home);
    if (!home.skip_reason.empty())
        GTEST_SKIP() << home.skip_reason;

    e2e::Process run(home.launch(fault.arguments, "game", home.dir.path() / "title.keys"));
    const auto code = run.wait_for(60s);
    ASSERT_TRUE(code) << "still running after a minute: it hangs";
    const std::string errors = e2e::read_file(home.dir.path() / "game.err");
    EXPECT_EQ(*code, fault.exit_code) << errors << e2e::read_file(home.dir.path() / "game.out");
    const std::string expected = std::regex_replace(fault.errors, std::regex("FILE"), regex_quoted(home.file.string()));
    EXPECT_TRUE(std::regex_match(errors, std::regex(expected))) << '"' << errors << '"';
    fault.check(home);
    EXPECT_EQ(test_support::hidden_names(home.folder), std::vector<std::string>{});
}

constexpr const char* kEnds = "tictactoe: the recording ends here, at \\d+ ms\n";

// Read as nothing, and left as it was: the same line at the start and at the end.
std::string unread(const std::string& reason)
{
    return "tictactoe: FILE: " + reason + "; the settings are the defaults\n" + kEnds + "tictactoe: FILE: " + reason +
        "; the settings were not saved\n";
}

// The file's bytes before the run, and a check that they are still there after it.
std::function<void(const Home&)> unchanged(const std::string& before)
{
    return [before](const Home& h) { EXPECT_EQ(bytes_of(h.file), before); };
}

const std::string kTooLong = "scale = 2\n# " + std::string(70'000, 'x') + "\n";
const std::string kNotText = "scale = 2\nname = caf\xe9\n";
const std::string kCredits = "Tarviq Morrowfen (Computer Science)\r\nEmail # tarviq@example.com\r\nTHANK YOU";
const std::string kPastTheLimit = [] {
    std::string text;
    while (text.size() < 65'400)
        text += "other-key = " + std::to_string(1000 + text.size() % 1000) + "\n";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    SettingsFile, SettingsFaults,
    testing::Values(
        // What cannot be read whole is left exactly as it is.
        SettingsFault{"FarTooLong",
                      [](Home& h) { write_bytes(h.file, kTooLong); },
                      {},
                      3,
                      unread("longer than 65536 bytes, not a settings file"),
                      unchanged(kTooLong)},
        SettingsFault{"NotUtf8Text",
                      [](Home& h) { write_bytes(h.file, kNotText); },
                      {},
                      3,
                      unread("not UTF-8 text, not a settings file"),
                      unchanged(kNotText)},
        SettingsFault{"ALinkToTheCreditsFile",
                      [](Home& h) { h.link_to("TicTacToe.txt", [](const fs::path& f) { write_bytes(f, kCredits); }); },
                      {},
                      3,
                      unread("no line of it is a setting, not a settings file"),
                      [](const Home& h) {
                          EXPECT_TRUE(fs::is_symlink(h.file));
                          EXPECT_EQ(bytes_of(h.dir.path() / "elsewhere" / "TicTacToe.txt"), kCredits);
                      }},
        SettingsFault{"ALinkToADevice",
                      [](Home& h) {
                          h.link_to("null", [&h](const fs::path& f) {
                              if (::mknod(f.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                                  h.skip_reason = "a device node needs root: " + std::string(std::strerror(errno));
                          });
                      },
                      {},
                      3,
                      "tictactoe: FILE: not a plain file; the settings are the defaults\n"
                      "tictactoe: the recording ends here, at \\d+ ms\n"
                      "tictactoe: FILE: Not a regular file; the settings were not saved\n",
                      [](const Home& h) {
                          EXPECT_TRUE(fs::is_symlink(h.file));
                          EXPECT_TRUE(fs::is_character_file(h.dir.path() / "elsewhere" / "null"));
                      }},
        SettingsFault{
            "ALinkToAReadOnlyFile",
            [](Home& h) {
                h.link_to("ro.ini", [](const fs::path& f) {
                    write_bytes(f, "sound = off\n");
                    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read);
                });
            },
            {"--scale", "1", "--save"},
            3,
            "tictactoe: the recording ends here, at \\d+ ms\n"
            "tictactoe: FILE: Permission denied; the settings were not saved\n",
            [](const Home& h) { EXPECT_EQ(bytes_of(h.dir.path() / "elsewhere" / "ro.ini"), "sound = off\n"); }},
        // Made read-only to keep its settings: a run that changed none says nothing.
        SettingsFault{"AReadOnlyFileARunLeavesAlone",
                      [](Home& h) {
                          write_bytes(h.file, "sound = off\n");
                          fs::permissions(h.file, fs::perms::owner_read);
                      },
                      {"--scale", "1"},
                      3,
                      kEnds,
                      unchanged("sound = off\n")},
        // What is written the next run reads: too long for it, nothing is written.
        SettingsFault{
            "WrittenPastTheReadLimit",
            [](Home& h) { write_bytes(h.file, kPastTheLimit); },
            {},
            3,
            "tictactoe: the recording ends here, at \\d+ ms\n"
            "tictactoe: FILE: would be longer than the 65536 bytes a run reads; the settings were not saved\n",
            unchanged(kPastTheLimit)},

        // What is no setting is kept; a byte-order mark costs nothing; a link is followed.
        SettingsFault{"ALineOfNoSetting",
                      [](Home& h) { write_bytes(h.file, "sound = off\nmy own note\n# mine\n"); },
                      {},
                      3,
                      "tictactoe: FILE:2: not a 'key = value' line; it is kept as it is\n"
                      "tictactoe: the recording ends here, at \\d+ ms\n",
                      [](const Home& h) {
                          const std::string kept = bytes_of(h.file);
                          EXPECT_NE(kept.find("\nsound = off\n"), std::string::npos) << kept;
                          EXPECT_NE(kept.find("\nmy own note\n# mine\n"), std::string::npos) << kept;
                          EXPECT_NE(kept.find("\nfullscreen = no\n"), std::string::npos) << kept;
                      }},
        SettingsFault{"AByteOrderMark",
                      [](Home& h) { write_bytes(h.file, "\xEF\xBB\xBFsound = off\n"); },
                      {},
                      3,
                      kEnds,
                      [](const Home& h) {
                          const std::string kept = bytes_of(h.file);
                          EXPECT_TRUE(kept.starts_with("\xEF\xBB\xBF# ")) << kept;
                          EXPECT_NE(kept.find("\nsound = off\n"), std::string::npos) << kept;
                      }},
        SettingsFault{
            "ALinkToAPlainFile",
            [](Home& h) { h.link_to("kept.ini", [](const fs::path& f) { write_bytes(f, "sound = off\n"); }); },
            {},
            3,
            kEnds,
            [](const Home& h) {
                EXPECT_EQ(fs::read_symlink(h.file), h.dir.path() / "elsewhere" / "kept.ini");
                const std::string kept = bytes_of(h.dir.path() / "elsewhere" / "kept.ini");
                EXPECT_NE(kept.find("\nsound = off\n"), std::string::npos) << kept;
                EXPECT_NE(kept.find("\nfullscreen = no\n"), std::string::npos) << kept;
            }},

        // No setting keeps the game from starting: a window larger than the display is
        // fitted to it, and the file keeps what it held for a larger display.
        SettingsFault{"AScaleLargerThanTheDisplay",
                      [](Home& h) { write_bytes(h.file, "scale = 32\n"); },
                      {},
                      3,
                      "tictactoe: scale 32 is larger than the display \\(\\d+x\\d+\\); the window opens at 640x480\n"
                      "tictactoe: the recording ends here, at \\d+ ms\n",
                      [](const Home& h) { EXPECT_NE(bytes_of(h.file).find("\nscale = 32\n"), std::string::npos); }},
        SettingsFault{
            "AWindowLargerThanTheDisplay",
            [](Home& h) { write_bytes(h.file, "window-size = 20000x20000\n"); },
            {},
            3,
            "tictactoe: window size 20000x20000 is larger than the display \\((\\d+x\\d+)\\); the window opens at \\1\n"
            "tictactoe: the recording ends here, at \\d+ ms\n",
            [](const Home& h) {
                EXPECT_NE(bytes_of(h.file).find("\nwindow-size = 20000x20000\n"), std::string::npos);
            }}),
    [](const testing::TestParamInfo<SettingsFault>& info) { return std::string(info.param.name); });

// Two runs at once: the one that ends last writes what it changed over what the other
// saved, not the file as it found it.
TEST(TwoRunsAtOnce, NeitherUndoesTheOthersSave)
{
    Home home;
    write_bytes(home.file, "scale = 2\n");
    // The first run stays at the title for a few seconds after it read the file.
    write_bytes(home.dir.path() / "longer.keys", "# start-time 1000000000\n@4000 x\n");
    e2e::Process first(home.launch({}, "first", home.dir.path() / "longer.keys"));
    const fs::path waits = home.dir.path() / "first.waits";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((!fs::exists(waits) || fs::file_size(waits) == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(waits) && fs::file_size(waits) > 0) << "the first run never started its game";

    e2e::Process second(home.launch({"--scale", "1", "--save", "--mute"}, "second", home.dir.path() / "title.keys"));
    ASSERT_EQ(second.wait_for(30s), std::optional<int>(3)) << e2e::read_file(home.dir.path() / "second.err");
    ASSERT_NE(bytes_of(home.file).find("\nscale = 1\n"), std::string::npos) << bytes_of(home.file);
    ASSERT_TRUE(first.running()) << "the first run ended before the second: no overlap to test";

    ASSERT_EQ(first.wait_for(30s), std::optional<int>(3)) << e2e::read_file(home.dir.path() / "first.err");
    const std::string kept = bytes_of(home.file);
    EXPECT_NE(kept.find("\nscale = 1\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nsound = off\n"), std::string::npos) << kept;
}

}  // namespace
