// The settings file: what each kind of content gives the game, what is said about it, and
// what is written back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/settings/settings_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        file = root / "tictactoe" / "tictactoe.ini";
        fs::create_directories(file.parent_path());
    }
    void TearDown() override
    {
        fs::permissions(root / "tictactoe", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    fs::path root;
    fs::path file;
};

Settings with(const std::function<void(Settings&)>& change)
{
    Settings s;
    change(s);
    return s;
}

// Text as read -> the settings the game uses, the warnings' lines (file:line: ...) and
// the unknown lines that go back into the file.
struct TextCase {
    const char* name;
    std::string text;
    Settings settings;
    std::vector<std::string> warnings;  // the start of each warning, after the file's name
    std::vector<std::string> kept;
};

TEST_F(SettingsFile, EachLineCountsForItsOwnSettingOnly)
{
    const TextCase cases[] = {
        {"Empty", "", Settings{}, {}, {}},
        {"Every setting",
         "fullscreen = yes\nwindow-size = 1280x960\nwindow-position = 10,-20\ndisplay = 1\nscale = 2\nsound = off\n"
         "speech = on\nnarration = on\n",
         with([](Settings& s) {
             s.fullscreen = true;
             s.window_size = Settings::Size{1280, 960};
             s.window_position = Settings::Position{10, -20};
             s.display = 1;
             s.scale = 2;
             s.sound = false;
             s.speech = true;
             s.narration = true;
         }),
         {},
         {}},
        {"Comments, blanks and CR LF", "# a comment\r\n; another\r\n\r\n  scale=fit  \r\n\tsound =off\r\n",
         with([](Settings& s) { s.sound = false; }), {}, {}},
        {"Bad lines cost their own setting",
         "fullscreen = maybe\nscale = 0\ndisplay = two\nwindow-size = 320x200\nsound = off\njunk\nspeech = yes\n"
         "narration = loud\n",
         with([](Settings& s) { s.sound = false; }),
         {":1: fullscreen wants yes or no", ":2: scale wants a whole multiple", ":3: display wants",
          ":4: window-size wants WIDTHxHEIGHT", ":6: not a 'key = value' line", ":7: speech wants on or off",
          ":8: narration wants on or off"},
         {}},
        {"Unknown keys are kept", "subtitles = on\nscale = 3\nfuture-thing = a = b\n",
         with([](Settings& s) { s.scale = 3; }), {}, {"subtitles = on", "future-thing = a = b"}},
        {"The last of a key counts", "scale = 2\nscale = 4\n", with([](Settings& s) { s.scale = 4; }), {}, {}},
        {"Not text at all: not read", std::string("\0\xff\xfe=\x01\nscale\0= 2\n", 15), Settings{},
         {": not UTF-8 text, not a settings file; the settings are the defaults"}, {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(file, c.text);
        std::ostringstream errors;
        const SettingsText read = load_settings(file, errors);
        EXPECT_EQ(read.settings, c.settings);
        EXPECT_EQ(read.unknown_lines, c.kept);
        std::istringstream said(errors.str());
        std::string line;
        for (const std::string& expected : c.warnings) {
            ASSERT_TRUE(std::getline(said, line)) << "no warning " << expected;
            EXPECT_EQ(line.rfind("tictactoe: " + file.string() + expected, 0), 0u) << line;
        }
        EXPECT_FALSE(std::getline(said, line)) << "more said: " << line;
    }
}

TEST_F(SettingsFile, WhatIsWrittenBackIsReadAsTheSameSettingsWithTheUnknownLines)
{
    write_bytes(file, "scale = bad\nsubtitles = on\n# gone\nfullscreen = yes\n");
    std::ostringstream errors;
    SettingsText read = load_settings(file, errors);
    read.settings.window_position = Settings::Position{-5, 7};
    ASSERT_TRUE(save_settings(file, read, errors)) << errors.str();
    const std::string text = read_bytes(file);
    EXPECT_NE(text.find("scale = fit\n"), std::string::npos) << text;
    EXPECT_NE(text.find("subtitles = on\n"), std::string::npos) << text;
    std::ostringstream again_said;
    const SettingsText again = load_settings(file, again_said);
    EXPECT_EQ(again_said.str(), "");
    EXPECT_EQ(again.settings, read.settings);
    EXPECT_EQ(again.unknown_lines, read.unknown_lines);
}

// What cannot be read as a file gives the defaults and one line; none of it is fatal.
TEST_F(SettingsFile, WhatCannotBeReadGivesTheDefaultsAndOneLine)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;  // nullptr: nothing is said
    };
    const Case cases[] = {
        {"Missing", [](const fs::path&) {}, nullptr},
        {"A folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder"},
        {"A FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "not a plain file"},
        {"Far too long", [](const fs::path& f) { write_bytes(f, std::string(100'000, '#')); }, "longer than"},
        {"Unreadable",
         [](const fs::path& f) {
             write_bytes(f, "scale = 2\n");
             fs::permissions(f, fs::perms::none);
         },
         geteuid() == 0 ? nullptr : "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        c.make(file);
        std::ostringstream errors;
        const SettingsText read = load_settings(file, errors);
        if (c.says == nullptr) {
            if (std::string(c.name) == "Missing") {
                EXPECT_EQ(errors.str(), "");
            }
            continue;  // root reads what it likes
        }
        EXPECT_EQ(read.settings, Settings{});
        const std::string said = errors.str();
        EXPECT_EQ(said.rfind("tictactoe: " + file.string() + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

TEST_F(SettingsFile, WritingMakesTheFolderAndLeavesNothingBeside)
{
    fs::remove_all(root / "tictactoe");
    std::ostringstream errors;
    ASSERT_TRUE(save_settings(file, SettingsText{}, errors)) << errors.str();
    EXPECT_EQ(read_bytes(file).find("fullscreen = no\n") != std::string::npos, true);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // A folder in the file's place is not replaced: one line, and it stays.
    fs::remove(file);
    fs::create_directory(file);
    std::ostringstream refused;
    EXPECT_FALSE(save_settings(file, SettingsText{}, refused));
    EXPECT_NE(refused.str().find("the settings were not saved"), std::string::npos) << refused.str();
    EXPECT_TRUE(fs::is_directory(file));
}

// What a run changed is remembered; what the command line asked for one run is not,
// unless with --save.
TEST(Remembered, WhatTheRunChangedOrEverythingWithSave)
{
    const Settings stored = with([](Settings& s) { s.scale = 2; });
    const Settings started = with([](Settings& s) {
        s.scale = 1;  // --scale 1
        s.sound = false;  // --mute
    });
    struct Case {
        const char* name;
        Settings ended;
        bool save;
        Settings kept;
    };
    const Case cases[] = {
        {"Nothing changed: the file as it was", started, false, stored},
        {"Full screen at the end",
         with([&](Settings& s) {
             s = started;
             s.fullscreen = true;
         }),
         false, with([&](Settings& s) {
             s = stored;
             s.fullscreen = true;
         })},
        {"Moved and resized",
         with([&](Settings& s) {
             s = started;
             s.window_size = Settings::Size{700, 500};
             s.window_position = Settings::Position{5, 6};
         }),
         false, with([&](Settings& s) {
             s = stored;
             s.window_size = Settings::Size{700, 500};
             s.window_position = Settings::Position{5, 6};
         })},
        {"With --save: all of it", started, true, started},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remembered(stored, started, c.ended, c.save), c.kept);
    }
}

TEST(SettingsPath, IsInTheUsersConfigurationFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string before = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(settings_path(), fs::path("/somewhere/config/tictactoe/tictactoe.ini"));
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(settings_path(), fs::path(home) / ".config/tictactoe/tictactoe.ini");
    }
    if (saved)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace platform
