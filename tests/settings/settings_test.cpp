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

#include "hidden_names.h"
#include "platform/settings/settings_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Binary mode hands back the bytes as stored, so tests can compare CR LF, NUL bytes and byte-order
// marks exactly. A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, making it if need be. The stream closes on return, so a load straight
// after sees every byte, and the string's own length is used, so a NUL byte in it does not cut the
// content short.
void write_bytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Gives each test a new temporary folder of its own. The tictactoe folder exists when a test
// starts but the settings file does not, so a test must put something there or mean it to be
// missing.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer; afterwards pattern holds the name of the folder made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        file = root / "tictactoe" / "tictactoe.ini";
        fs::create_directories(file.parent_path());
    }
    void TearDown() override
    {
        // Owner rights come back first, since a folder that cannot be entered cannot be emptied.
        // This overload throws when the folder is missing, so a test that removes it must have it
        // made again before the end.
        fs::permissions(root / "tictactoe", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    fs::path root;
    fs::path file;
};

// Starts from the defaults, so an expected value in a table names only what differs from them. A
// row that builds on another Settings assigns that one to s first.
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
    // A std::string and not a char pointer, because one row holds NUL bytes and must carry its
    // length with it.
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
        {"Comments, blanks and CR LF",
         "# a comment\r\n; another\r\n\r\n  scale=fit  \r\n\tsound =off\r\n",
         with([](Settings& s) { s.sound = false; }),
         {},
         {}},
        {"Bad lines cost their own setting",
         "fullscreen = maybe\nscale = 0\ndisplay = two\nwindow-size = 320x200\nsound = off\njunk\nspeech = yes\n"
         "narration = loud\n",
         with([](Settings& s) { s.sound = false; }),
         {":1: fullscreen wants yes or no", ":2: scale wants a whole multiple", ":3: display wants",
          ":4: window-size wants WIDTHxHEIGHT", ":6: not a 'key = value' line", ":7: speech wants on or off",
          ":8: narration wants on or off"},
         {}},
        {"Unknown keys are kept",
         "subtitles = on\nscale = 3\nfuture-thing = a = b\n",
         with([](Settings& s) { s.scale = 3; }),
         {},
         {"subtitles = on", "future-thing = a = b"}},
        {"The last of a key counts", "scale = 2\nscale = 4\n", with([](Settings& s) { s.scale = 4; }), {}, {}},
        {"Not text at all: not read",
         std::string("\0\xff\xfe=\x01\nscale\0= 2\n", 15),
         Settings{},
         {": not UTF-8 text, not a settings file; the settings are the defaults"},
         {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(file, c.text);
        std::ostringstream errors;
        const SettingsText read = load_settings(file, errors);
        EXPECT_EQ(read.settings, c.settings);
        // A line such as junk, with no key and value, is warned about but does not count as an
        // unknown line; only a well-formed key the program does not know lands here.
        EXPECT_EQ(read.unknown_lines, c.kept);
        std::istringstream said(errors.str());
        std::string line;
        // Warnings are matched in order, one printed line for each expected start. The assertion
        // stops the test at the first one missing, since the later lines could no longer be paired
        // up.
        for (const std::string& expected : c.warnings) {
            ASSERT_TRUE(std::getline(said, line)) << "no warning " << expected;
            // rfind with position 0 can only match at the very start, so this is a test for a
            // prefix; the rest of the warning's wording is left open.
            EXPECT_EQ(line.rfind("tictactoe: " + file.string() + expected, 0), 0u) << line;
        }
        // One more line here would be a warning nobody expected. For rows with no warnings this is
        // the only check, and it demands silence.
        EXPECT_FALSE(std::getline(said, line)) << "more said: " << line;
    }
}

TEST_F(SettingsFile, WhatIsWrittenBackIsReadAsTheSameSettingsWithTheUnknownLines)
{
    // The bad scale falls back to its default, which is why the file written below says scale =
    // fit and not scale = bad.
    write_bytes(file, "scale = bad\nsubtitles = on\n# gone\nfullscreen = yes\n");
    std::ostringstream errors;
    SettingsText read = load_settings(file, errors);
    read.settings.window_position = Settings::Position{-5, 7};
    ASSERT_TRUE(save_settings(file, read, errors)) << errors.str();
    const std::string text = read_bytes(file);
    EXPECT_NE(text.find("scale = fit\n"), std::string::npos) << text;
    EXPECT_NE(text.find("subtitles = on\n"), std::string::npos) << text;
    // A second stream, because the first already holds the warning about the bad scale; the file
    // written must be read without any.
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
    // The FIFO row has no writer at the other end, so a plain blocking open for reading would hang
    // the test instead of failing it. Permissions do not stop root from reading, so the unreadable
    // row expects no message when the tests run as root.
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
        // remove_all, because the case before may have left a folder or a FIFO here; it also
        // accepts that nothing is there, as in the first round.
        fs::remove_all(file);
        c.make(file);
        std::ostringstream errors;
        const SettingsText read = load_settings(file, errors);
        // Two cases land here: the missing file, which must be passed over in silence, and the
        // unreadable file under root, of which nothing is checked.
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
        // The first line break must be the last character, so exactly one line was said. This
        // relies on the check of the start above to rule out an empty message, for which both
        // sides would be npos.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

TEST_F(SettingsFile, WritingMakesTheFolderAndLeavesNothingBeside)
{
    // Takes away the folder SetUp made, so that the save has to create it before it can write.
    fs::remove_all(root / "tictactoe");
    std::ostringstream errors;
    ASSERT_TRUE(save_settings(file, SettingsText{}, errors)) << errors.str();
    EXPECT_EQ(read_bytes(file).find("fullscreen = no\n") != std::string::npos, true);
    // Counts the entries of the folder: 1 is the settings file itself, and a working file left
    // behind would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // A folder in the file's place is not replaced: one line, and it stays.
    fs::remove(file);
    fs::create_directory(file);
    std::ostringstream refused;
    EXPECT_FALSE(save_settings(file, SettingsText{}, refused));
    EXPECT_NE(refused.str().find("the settings were not saved"), std::string::npos) << refused.str();
    EXPECT_TRUE(fs::is_directory(file));
}

// What a run leaves at its end, over the file as it stands then.
Settings changed_by_run(const Settings& started)
{
    Settings ended = started;
    // Flipping a setting makes a real difference whatever the start was, so a save after it has
    // something to write and cannot succeed merely by finding nothing to do.
    ended.fullscreen = !started.fullscreen;
    return ended;
}

// A file that cannot be read whole when the run ends is left exactly as it is, with one
// line that says why the settings were not saved.
TEST_F(SettingsFile, WhatCannotBeReadWholeIsLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    // The targets of the links live outside the settings folder, so a case can tell the link from
    // the file it names.
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    const auto link_to = [&](const std::string& name, const std::function<void(const fs::path&)>& make) {
        // Captures by copy: name and make refer to arguments that are gone once the table is
        // built, while the function returned runs later, in the loop.
        return [=](const fs::path& f) {
            fs::remove_all(elsewhere / name);
            make(elsewhere / name);
            fs::create_symlink(elsewhere / name, f);
        };
    };
    const auto text = [](const std::string& bytes) { return [=](const fs::path& f) { write_bytes(f, bytes); }; };
    // None of these lines has an equals sign, so none can be read as a setting. Reached through a
    // link, it stands for a user's text that a save must not overwrite.
    const std::string credits = "Tarviq Morrowfen (Computer Science)\r\nEmail # tarviq@example.com\r\nTHANK YOU";
    // The limit is on the whole file, even when a good setting comes first: in the second row 10
    // bytes of scale line, the # and 65,535 more make 65,546, ten past 65,536. A read-only file
    // can be read, and its folder would allow replacing it, but it is refused as well. Some
    // reasons are worded differently from those of load_settings: a folder is "Is a directory"
    // here and "is a folder" there.
    const Case cases[] = {
        {"Far too long", text(std::string(70'000, '#')), "longer than 65536 bytes, not a settings file"},
        {"Grown past the limit in a long comment", text("scale = 2\n#" + std::string(65'535, 'x')),
         "longer than 65536 bytes, not a settings file"},
        {"Not UTF-8", text("scale = 2\nname = caf\xe9\n"), "not UTF-8 text, not a settings file"},
        {"A NUL byte", text(std::string("scale = 2\n\0\n", 12)), "not UTF-8 text, not a settings file"},
        {"A UTF-16 file", text(std::string("\xff\xfes\0=\0", 6)), "not UTF-8 text, not a settings file"},
        {"An overlong slash", text("a = \xc0\xaf\n"), "not UTF-8 text, not a settings file"},
        {"A cut-off character", text("a = \xe2\x82"), "not UTF-8 text, not a settings file"},
        {"No line of it a setting", text("just some words\nand more\n"),
         "no line of it is a setting, not a settings file"},
        {"A link to the credits file", link_to("TicTacToe.txt", text(credits)),
         "no line of it is a setting, not a settings file"},
        {"A read-only file",
         [](const fs::path& f) {
             write_bytes(f, "scale = 2\n");
             fs::permissions(f, fs::perms::owner_read);
         },
         "Permission denied"},
        {"Unreadable",
         [](const fs::path& f) {
             write_bytes(f, "scale = 2\n");
             fs::permissions(f, fs::perms::none);
         },
         "Permission denied"},
        {"A link to a read-only file",
         link_to("ro.ini",
                 [](const fs::path& f) {
                     write_bytes(f, "scale = 2\n");
                     fs::permissions(f, fs::perms::owner_read | fs::perms::group_read);
                 }),
         "Permission denied"},
        {"A folder", [](const fs::path& f) { fs::create_directory(f); }, "Is a directory"},
        {"A FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "Not a regular file"},
        {"A link to a FIFO", link_to("fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }),
         "Not a regular file"},
        {"Links in a circle", [&](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        c.make(file);
        // The thing that must survive: the file itself, or what the link names. A relative link
        // counts from the folder it lies in, not from the working directory. The link in a circle
        // names itself, so this comes back to the link.
        const fs::path end = !fs::is_symlink(file) ? file
            : fs::read_symlink(file).is_absolute() ? fs::read_symlink(file)
                                                   : file.parent_path() / fs::read_symlink(file);
        // symlink_status does not follow links, so the circle can be looked at like the other
        // cases and gives the type symlink instead of an error.
        const auto type = fs::symlink_status(end).type();
        const std::string before = fs::is_regular_file(fs::symlink_status(end)) ? read_bytes(end) : "";
        std::ostringstream errors;
        EXPECT_FALSE(save_run_settings(file, Settings{}, changed_by_run(Settings{}), false, errors));
        // The whole output is compared, so a second line or a missing reason fails here too.
        EXPECT_EQ(errors.str(), "tictactoe: " + file.string() + ": " + c.says + "; the settings were not saved\n");
        EXPECT_EQ(fs::symlink_status(end).type(), type);
        if (type == fs::file_type::regular) {
            fs::permissions(end, fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(read_bytes(end), before);
        }
        EXPECT_EQ(test_support::hidden_names(file.parent_path()), std::vector<std::string>{});
        // Clears the target of a link; the link itself, now dangling, goes with the remove_all at
        // the top of the next round, which removes a link without following it.
        fs::remove_all(end);
    }
}

// Everything in the file that is no setting this program knows goes back as it stood,
// and what is written reads back as the same settings without a word.
TEST_F(SettingsFile, WhatIsNoSettingIsKeptAsItStands)
{
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> kept;  // lines, each found whole in the file written
        bool byte_order_mark;
    };
    // "  = lone value" has an equals sign but no key, so it is kept like any other line, leading
    // blanks included. The CR LF row expects its line to end in a bare LF once written. In the
    // byte-order mark row, scale = 3 must stand on a line by itself, not stuck to the mark.
    const Case cases[] = {
        {"Lines of no key = value",
         "scale = 2\nthis is no setting\n[section]\n  = lone value\n",
         {"this is no setting", "[section]", "  = lone value"},
         false},
        {"The user's comments",
         "# for the big screen\nscale = 3\n; old style\n",
         {"# for the big screen", "; old style"},
         false},
        {"Another version's keys", "subtitles = on\nscale = 2\n", {"subtitles = on"}, false},
        {"CR LF lines", "scale = 2\r\nno setting\r\n", {"no setting"}, false},
        {"A byte-order mark", "\xEF\xBB\xBFscale = 3\nnarration = on\n", {"scale = 3", "narration = on"}, true},
        {"Text in other scripts",
         "# \xd0\xbc\xd0\xbe\xd0\xb9 \xe2\x9c\x93 \xf0\x9f\x8e\xae\nscale = 2\n",
         {"# \xd0\xbc\xd0\xbe\xd0\xb9 \xe2\x9c\x93 \xf0\x9f\x8e\xae"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(file, c.before);
        std::ostringstream said;
        const SettingsText first = load_settings(file, said);
        ASSERT_TRUE(save_run_settings(file, first.settings, changed_by_run(first.settings), false, said)) << said.str();
        const std::string written = read_bytes(file);
        // Compared both ways: a mark that was there is written again, and a file without one does
        // not gain it.
        EXPECT_EQ(written.starts_with("\xEF\xBB\xBF"), c.byte_order_mark) << written;
        for (const std::string& line : c.kept)
            EXPECT_NE(("\n" + written).find("\n" + line + "\n"), std::string::npos) << line << " in:\n" << written;
        std::ostringstream again_said;
        const SettingsText again = load_settings(file, again_said);
        EXPECT_EQ(again.settings, changed_by_run(first.settings));
        // The file now also has the program's own header, yet the other lines equal those read
        // before it was written. So the header is not taken for a comment of the user's, which
        // would add one more at each save.
        EXPECT_EQ(again.other_lines, first.other_lines);
        EXPECT_EQ(again.unknown_lines, first.unknown_lines);
        // Written once more, with nothing changed: the same file, its header once.
        ASSERT_TRUE(save_run_settings(file, again.settings, again.settings, false, again_said)) << again_said.str();
        EXPECT_EQ(read_bytes(file), written);
        const std::string header = "# Tic Tac Toe remembers these";
        EXPECT_EQ(written.find(header), written.rfind(header)) << written;
    }
}

TEST_F(SettingsFile, AByteOrderMarkCostsNoSetting)
{
    // The mark stands right before the first key. If it were read as part of the key, scale would
    // become an unknown key and its value would be lost.
    write_bytes(file, "\xEF\xBB\xBFscale = 3\r\nsound = off\r\n");
    std::ostringstream said;
    const SettingsText read = load_settings(file, said);
    EXPECT_EQ(said.str(), "");
    EXPECT_EQ(read.settings, with([](Settings& s) {
                  s.scale = 3;
                  s.sound = false;
              }));
    EXPECT_TRUE(read.byte_order_mark);
}

// What would be too long to read again is not written, and the file stays as it was.
TEST_F(SettingsFile, NothingIsWrittenThatTheNextRunWouldNotRead)
{
    struct Case {
        const char* name;
        std::size_t bytes;  // of the file before, in lines of another version's key
        bool saved;
    };
    const Case cases[] = {
        {"Short", 1'000, true},
        {"Written within the limit", 64'000, true},
        {"Read within the limit, written past it", 65'400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before;
        // Each line is 17 bytes: 12 of "other-key = ", a number kept to four digits by the + 1000,
        // and the line break. For 65,400 the loop stops at 3,847 lines, 65,399 bytes: short enough
        // to read, but with only 137 bytes left for what a save adds. For 64,000 it stops at
        // 63,988, which leaves room.
        while (before.size() + 16 <= c.bytes)
            before += "other-key = " + std::to_string(before.size() % 1000 + 1000) + "\n";
        write_bytes(file, before);
        std::ostringstream said;
        const SettingsText read = load_settings(file, said);
        // Must be silent here, as the same stream is compared with the save's whole message below.
        ASSERT_EQ(said.str(), "");
        const bool saved = save_run_settings(file, read.settings, changed_by_run(read.settings), false, said);
        EXPECT_EQ(saved, c.saved) << said.str();
        if (saved) {
            EXPECT_LE(fs::file_size(file), 65'536u);
            std::ostringstream again;
            // Reading the result back without a word shows that the writer and the reader hold to
            // the same limit.
            load_settings(file, again);
            EXPECT_EQ(again.str(), "");
        } else {
            EXPECT_EQ(said.str(),
                      "tictactoe: " + file.string() +
                          ": would be longer than the 65536 bytes a run reads; the settings were not saved\n");
            EXPECT_EQ(read_bytes(file), before);
        }
    }
}

// Two runs at once: each writes what it changed over what the other left, so neither
// undoes the other's.
TEST_F(SettingsFile, ARunWritesWhatItChangedOverTheFileAsItStandsNow)
{
    write_bytes(file, "scale = 2\nsound = on\n");
    std::ostringstream said;
    // The settings this run started from. They are compared with those at its end to find what the
    // run changed, so they must not be read anew before saving.
    const Settings first = load_settings(file, said).settings;
    // Meanwhile another run saved its scale and left a key of its own.
    write_bytes(file, "scale = 1\nsound = on\nsubtitles = on\nwindow-size = 700x500\n");
    Settings ended = first;
    ended.sound = false;  // this run muted the sound
    // Between first and ended only the sound differs, so only the sound is written over. The scale
    // stays at the other run's 1, although this run had 2 from start to end.
    ASSERT_TRUE(save_run_settings(file, first, ended, false, said)) << said.str();
    const SettingsText now = load_settings(file, said);
    EXPECT_EQ(now.settings, with([](Settings& s) {
                  s.scale = 1;
                  s.sound = false;
                  s.window_size = Settings::Size{700, 500};
              }));
    EXPECT_EQ(now.unknown_lines, std::vector<std::string>{"subtitles = on"});

    // With --save, all of this run's settings go over it.
    ASSERT_TRUE(save_run_settings(file, first, ended, true, said)) << said.str();
    // Now the scale is 2 again and the other run's window size is gone, since every setting comes
    // from ended, changed or not.
    EXPECT_EQ(load_settings(file, said).settings, ended);
    EXPECT_EQ(said.str(), "");
}

TEST_F(SettingsFile, AFileAsItWouldBeWrittenIsNotWrittenAgain)
{
    std::ostringstream said;
    ASSERT_TRUE(save_settings(file, SettingsText{}, said));
    // Read-only, too, a file that needs no writing costs no word.
    write_bytes(root / "read-only.ini", "scale = 2\n");
    fs::permissions(root / "read-only.ini", fs::perms::owner_read);
    const Settings two = with([](Settings& s) { s.scale = 2; });
    // This file has no header and lacks most settings, yet it stays byte for byte as it was: with
    // equal start and end there is nothing to save. The same permissions bring a refusal once a
    // run has changed something.
    EXPECT_TRUE(save_run_settings(root / "read-only.ini", two, two, false, said));
    EXPECT_EQ(read_bytes(root / "read-only.ini"), "scale = 2\n");
    EXPECT_EQ(said.str(), "");
    const auto identity = fs::last_write_time(file);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_TRUE(save_run_settings(file, Settings{}, Settings{}, false, said)) << said.str();
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A file replaced by a new one of equal content would have another inode number, and one
    // rewritten in place another time of change, so the two checks together cover both ways of
    // writing.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fs::last_write_time(file), identity);
}

// A link is followed: the file it names is replaced, in its own folder and with its own
// permissions, and the link stays a link.
TEST_F(SettingsFile, ALinkIsFollowedToThePlainFileItNames)
{
    const fs::path kept = root / "dotfiles" / "tictactoe.ini";
    fs::create_directories(kept.parent_path());
    write_bytes(kept, "scale = 2\n");
    // Owner only, which is narrower than what a new file gets under a common umask such as 022, so
    // a replacement that forgot the old permissions would show.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    // The relative target counts from the link's folder, so a save has to resolve it there; the
    // text of the link is compared unchanged below.
    fs::create_symlink("../dotfiles/tictactoe.ini", file);
    std::ostringstream said;
    const Settings started = load_settings(file, said).settings;
    EXPECT_EQ(started.scale, 2);
    ASSERT_TRUE(save_run_settings(file, started, changed_by_run(started), false, said)) << said.str();
    EXPECT_EQ(fs::read_symlink(file), "../dotfiles/tictactoe.ini");
    EXPECT_NE(read_bytes(kept).find("scale = 2\nsound = on"), std::string::npos) << read_bytes(kept);
    EXPECT_NE(read_bytes(kept).find("fullscreen = yes\n"), std::string::npos) << read_bytes(kept);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Looks in the target's folder and not the link's, as the file is replaced there.
    EXPECT_EQ(test_support::hidden_names(kept.parent_path()), std::vector<std::string>{});
    EXPECT_EQ(said.str(), "");
}

// What a run changed is remembered; what the command line asked for one run is not,
// unless with --save.
TEST(Remembered, WhatTheRunChangedOrEverythingWithSave)
{
    const Settings stored = with([](Settings& s) { s.scale = 2; });
    // Stands for a start with options on the command line: two settings differ from the stored
    // ones before the run has changed anything.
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
        {"Full screen at the end", with([&](Settings& s) {
             // Replaces the defaults that with() begins from, so the row differs from started in
             // full screen alone.
             s = started;
             s.fullscreen = true;
         }),
         false, with([&](Settings& s) {
             s = stored;
             s.fullscreen = true;
         })},
        {"Moved and resized", with([&](Settings& s) {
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
        // A setting that is the same in started and ended keeps its stored value; one that differs
        // takes the ended value. In the full screen row the scale is 1 at both ends, so the stored
        // 2 stays, while full screen goes from no to yes and is kept. With save, everything comes
        // from ended.
        EXPECT_EQ(remembered(stored, started, c.ended, c.save), c.kept);
    }
}

TEST(SettingsPath, IsInTheUsersConfigurationFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since setenv may make the pointer from getenv invalid. After this, saved
    // only tells whether the variable was set at all.
    const std::string before = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(settings_path(), fs::path("/somewhere/config/tictactoe/tictactoe.ini"));
    // A relative path in this variable does not count, so the path falls back to .config under
    // HOME; without a HOME there is nothing to compare with.
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(settings_path(), fs::path(home) / ".config/tictactoe/tictactoe.ini");
    }
    // Puts the environment back for the tests that follow in the same process. A variable that was
    // unset is unset again, not left empty.
    if (saved)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace platform
