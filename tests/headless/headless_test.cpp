// The headless host's parts: key scripts, the captured text screen, PNG snapshots, and
// its clock and keys seen through the host seam.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "hidden_names.h"
#include "machine_test.h"
#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keyboard_buffer.h"
#include "platform/images/png_file.h"
#include "platform/headless/text_screen.h"
#include "platform/program.h"

namespace {

using platform::KeyStroke;
using platform::parse_key_script;

// A key as the tables below write it: character, scan code and moment in milliseconds. The
// defaulted comparison is what lets whole vectors of keys be compared.
struct Key {
    int ascii, scan;
    long long at_ms;
    bool operator==(const Key&) const = default;
};

// The parser gives moments in microseconds, so 1500000 becomes the 1500 that stands in the script.
std::vector<Key> keys_of(std::string_view script)
{
    std::vector<Key> keys;
    for (const auto& k : parse_key_script(script))
        keys.push_back({k.key.ascii, k.key.scan, k.at / 1000});
    return keys;
}

TEST(KeyScript, TokensAreCharactersNamesRawCodesAndMoments)
{
    struct Case {
        const char* script;
        std::vector<Key> keys;
    };
    // Names are read in either case, while a single character keeps its own. A moment holds for
    // the keys after it until the next one, so in the row with @1500 both b and c get 1500, and
    // @2000 with no key behind it adds nothing. A bare number after # is a character, and #0:16 is
    // scan code 16 with no character.
    const Case cases[] = {
        {"", {}},
        {"x", {{'x', 0, 0}}},
        {"  1\t2 \n", {{'1', 0, 0}, {'2', 0, 0}}},
        {"# @ X", {{'#', 0, 0}, {'@', 0, 0}, {'X', 0, 0}}},
        {"enter ENTER Esc space tab backspace", {{13, 0, 0}, {13, 0, 0}, {27, 0, 0}, {32, 0, 0}, {9, 0, 0}, {8, 0, 0}}},
        {"up down left right", {{0, 72, 0}, {0, 80, 0}, {0, 75, 0}, {0, 77, 0}}},
        {"home end pgup pgdn ins del", {{0, 71, 0}, {0, 79, 0}, {0, 73, 0}, {0, 81, 0}, {0, 82, 0}, {0, 83, 0}}},
        {"f1 f9 f10 F11 f12", {{0, 59, 0}, {0, 67, 0}, {0, 68, 0}, {0, 133, 0}, {0, 134, 0}}},
        {"#0 #13 #255", {{0, 0, 0}, {13, 0, 0}, {255, 0, 0}}},
        {"#0:16 #0:0 #0:255", {{0, 16, 0}, {0, 0, 0}, {0, 255, 0}}},
        {"a @1500 b c @1500 d @2000", {{'a', 0, 0}, {'b', 0, 1500}, {'c', 0, 1500}, {'d', 0, 1500}}},
        {"@86400000 z", {{'z', 0, 86'400'000}}},  // the latest moment: a day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(keys_of(c.script), c.keys);
    }
}

TEST(KeyScript, WhatItCannotReadIsRefusedByName)
{
    // Several of these sit just past a bound: 256 for a code, 86400001 for a day in milliseconds.
    // 9223372036854775 still fits 64 bits when turned into microseconds, so only the limit of a
    // day refuses it, while the last number does not fit 64 bits at all.
    for (const char* bad :
         {"enterr", "f13", "#256", "#-1", "#x", "@x", "@-5", "@1x", "ab", "@200 a @100 b", "#0:", "#0:256", "#0:x",
          "#1:5", "@86400001 x", "@9223372036854775 x", "@99999999999999999999 x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parse_key_script(bad), std::invalid_argument);
    }
    try {
        parse_key_script("a bogus");
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("bogus"), std::string::npos);
    }
}

// What the program reads of a key: the character, or 0 and the scan code.
std::vector<int> codes_read(platform::KeyStroke key)
{
    // The scan code is dropped when there is a character, so {13, 0x1C} and {13, 0} read the same.
    if (key.ascii != 0)
        return {key.ascii};
    return {0, key.scan};
}

TEST(KeyScript, EveryKeyWrittenAsATokenReadsBackAsTheSameCodes)
{
    for (int code = 0; code < 256; ++code) {
        // Each code is tried as a character with some scan code and as a scan code alone. For code
        // 0 the first of the two has no character either, and reads as scan code 0x2A.
        for (const platform::KeyStroke key : {platform::KeyStroke{static_cast<std::uint8_t>(code), 0x2A},
                                              platform::KeyStroke{0, static_cast<std::uint8_t>(code)}}) {
            const std::string token = platform::key_token(key);
            SCOPED_TRACE(token);
            // Blanks separate tokens in a script, so a token holding one would be read back as
            // something else; the space key is therefore written by name.
            EXPECT_EQ(token.find_first_of(" \t\n"), std::string::npos);
            const auto read = parse_key_script(token);
            ASSERT_EQ(read.size(), 1u);
            // Compared by what a program reads, because the token of a character does not carry
            // its scan code.
            EXPECT_EQ(codes_read(read[0].key), codes_read(key));
        }
    }
    struct Case {
        platform::KeyStroke key;
        const char* token;
    };
    // '#' and '@' are written as codes, since these signs also begin codes and moments, and so are
    // characters such as 1, 127 and 200.
    const Case cases[] = {
        {{'x', 0}, "x"},    {{13, 0x1C}, "enter"}, {{13, 0}, "enter"}, {{32, 0}, "space"}, {{0, 72}, "up"},
        {{0, 134}, "f12"},  {{'#', 0}, "#35"},     {{'@', 0}, "#64"},  {{1, 0}, "#1"},     {{127, 0}, "#127"},
        {{200, 0}, "#200"}, {{0, 16}, "#0:16"},    {{0, 0}, "#0:0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::key_token(c.key), c.token);
}

TEST(KeyFile, CommentsAreSkippedAndTheStartTimeIsRead)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> start_time;
        std::vector<Key> keys;
    };
    // A comment has # in the first column with a blank or the line's end after it. So "#13 #35"
    // holds two keys, and the indented "  # x" holds the keys # and x. The start time may stand on
    // any line, but "start-timed" is not taken for it.
    const Case cases[] = {
        {"", std::nullopt, {}},
        {"# start-time 1766563200\n@1500 space\n@1600 1\n", 1766563200, {{32, 0, 1500}, {'1', 0, 1600}}},
        {"#\n#  start-time   7 \r\n", 7, {}},
        {"# a comment: @1 x\n# start-timed 5\nx\n", std::nullopt, {{'x', 0, 0}}},
        {"#13 #35\n  # x\n", std::nullopt, {{13, 0, 0}, {35, 0, 0}, {'#', 0, 0}, {'x', 0, 0}}},
        {"@100 a\n@200 b\r\n# start-time 3\n", 3, {{'a', 0, 100}, {'b', 0, 200}}},
        // A byte-order mark, as some editors put before UTF-8 text, is no key.
        {"\xEF\xBB\xBF# start-time 5\n@1 x\n", 5, {{'x', 0, 1}}},
        {"\xEF\xBB\xBFx", std::nullopt, {{'x', 0, 0}}},
        // Line ends of old Macs, alone and mixed with the others.
        {"# start-time 9\r@100 a\r\r@200 b\r", 9, {{'a', 0, 100}, {'b', 0, 200}}},
        {"@100 a\r# start-time 4\r\n@200 b\n\r@300 c", 4, {{'a', 0, 100}, {'b', 0, 200}, {'c', 0, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A refusal is turned into a failure of this case alone, so the remaining cases still run.
        try {
            const platform::KeyFile file = platform::parse_key_file(c.text);
            EXPECT_EQ(file.start_time, c.start_time);
            std::vector<Key> keys;
            for (const auto& k : file.keys)
                keys.push_back({k.key.ascii, k.key.scan, k.at / 1000});
            EXPECT_EQ(keys, c.keys);
        } catch (const std::invalid_argument& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// The table below holds only a view of this text, so the string has to outlive it.
const std::string kMegabyteToken(1 << 20, 'a');

TEST(KeyFile, AFileItCannotReadIsRefusedWithTheLine)
{
    using namespace std::string_view_literals;
    // A view carries its own length, so the case with a NUL inside reaches the parser whole; a
    // plain C string would end there.
    struct Case {
        std::string_view text;
        const char* says;
    };
    const Case cases[] = {
        {"x\n@100 bogus\n", "line 2: unknown key: bogus"},
        {"@200 a\n@100 b\n", "line 2: keys must come in order of time: @100"},
        {"@200 a\r\r@100 b\r", "line 3: keys must come in order of time: @100"},
        {"a\rb\rbogus\r", "line 3: unknown key: bogus"},
        // What is shown of a line is escaped: no terminal command, and no NUL ends it.
        {"x\n@1 \x1b]0;owned\x07 y\n", "line 2: unknown key: \\x1b]0;owned\\x07"},
        {"x\n@1 ab\0cd\n"sv, "line 2: unknown key: ab\\x00cd"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "line 1: unknown key: \\xef\\xbb\\xbfx"},
        {"x\n\xc3\xa9t\xc3\xa9\n", "line 2: unknown key: \\xc3\\xa9t\\xc3\\xa9"},
        {"# start-time \x1b[2J\n", "line 1: the start time is not a whole number of seconds: \\x1b[2J"},
        {"# start-time soon\n", "line 1: the start time"},
        {"# start-time -5\n", "line 1: the start time"},
        {"# start-time 253402300800\n", "line 1: the start time is after the year 9999"},
        {"# start-time 9223372036854775807\n", "line 1: the start time is after the year 9999"},
        {"@86400001 x\n", "line 1: a moment after the latest"},
        {"x\n#start-time 9\n", "line 2: not a key code"},
        // A token of a megabyte is named by its start and its length.
        {std::string_view(kMegabyteToken), "line 1: unknown key: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... (1048576 bytes)"},
    };
    for (const Case& c : cases) {
        // Cut short, or a failure of the last case would print its whole megabyte.
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            platform::parse_key_file(c.text);
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            // Holds for the megabyte token as well, so the message must not grow with the input.
            EXPECT_LT(what.size(), 120u);
            EXPECT_TRUE(std::all_of(what.begin(), what.end(), [](char ch) { return ch >= ' ' && ch < 127; })) << what;
        }
    }
    // A file that cannot be opened is a runtime_error naming the file, unlike the invalid_argument
    // for text that cannot be read as keys.
    const auto missing = std::filesystem::path(::testing::TempDir()) / "no-such.keys";
    try {
        platform::read_key_file(missing);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no-such.keys"), std::string::npos) << error.what();
    }
}

// A folder of the test's own: ctest runs the cases as processes side by side, and a
// recording is staged beside its file under a hidden name.
class KeyFileWriting : public ::testing::Test {
protected:
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
        ("key_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    std::filesystem::path path = folder / "written.keys";

    void SetUp() override
    {
        // A run that was cut off never reached TearDown and may have left a folder of the same
        // name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The recording as it is written, beside the file it is to replace.
    std::filesystem::path staged() const
    {
        // An empty path stands for no staged file, and also for more than one, so a test that
        // expects a single recording fails in both cases.
        const auto names = test_support::hidden_names(folder);
        return names.size() == 1 ? folder / names[0] : std::filesystem::path();
    }
};

// Read as raw bytes, with blanks and line ends kept. A file that cannot be opened gives an empty
// string.
std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(KeyFileWriting, WhatTheWriterWritesIsReadBackAndIsOnDiskAtOnce)
{
    platform::KeyFileWriter writer(path, 1766563200);
    // The moments are in microseconds. The first two keys share one, and the other two have a scan
    // code alone and a character beyond ASCII.
    const std::vector<platform::ScriptedKey> keys = {
        {{32, 0}, 1'500'000}, {{'#', 0}, 1'500'000}, {{0, 16}, 2'000'000}, {{200, 0}, 2'001'000}};
    for (const auto& key : keys) {
        writer.write(key);
        // Written at each key: another reader sees it before the writer is done.
        ASSERT_NE(staged(), std::filesystem::path());
        const platform::KeyFile seen = platform::read_key_file(staged());
        EXPECT_EQ(seen.start_time, 1766563200);
        // The distance of key from the start of the list, plus one, is the number written so far:
        // 3 at the third key. This needs key to be a reference into keys and not a copy.
        ASSERT_EQ(seen.keys.size(), static_cast<std::size_t>(&key - keys.data() + 1));
        EXPECT_EQ(seen.keys.back().at, key.at);
        EXPECT_EQ(codes_read(seen.keys.back().key), codes_read(key.key));
    }
    EXPECT_EQ(writer.keys(), keys.size());
    // Taken before keep(), which puts the recording in place under its real name and leaves no
    // hidden file behind.
    const std::string written = bytes_of(staged());
    writer.keep();
    EXPECT_EQ(bytes_of(path), written);
    EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{});
    // path is a plain file by now, so it cannot serve as a folder, and the writer already fails
    // when it is built.
    EXPECT_THROW(platform::KeyFileWriter(path / "not-a-folder" / "x.keys", 0), std::runtime_error);
}

TEST_F(KeyFileWriting, AnEarlierRecordingStaysUntilTheNewOneIsKept)
{
    const std::string earlier = "# an earlier run\n@1500 x\n";
    // The stream is a temporary, closed at the end of the statement, so the earlier recording is
    // complete on disk before a writer looks at it.
    std::ofstream(path, std::ios::binary) << earlier;
    {
        platform::KeyFileWriter writer(path, 0);
        EXPECT_TRUE(writer.replaces_a_file());
        writer.write({{'y', 0}, 2'000'000});
        // Even with a key written, the file under the real name is untouched; the writer then goes
        // out of scope without keep(), and the checks after the block expect its staged file to be
        // gone.
        EXPECT_EQ(bytes_of(path), earlier);
    }
    EXPECT_EQ(bytes_of(path), earlier);
    EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{});
    {
        platform::KeyFileWriter writer(path, 0);
        writer.write({{'y', 0}, 2'000'000});
        writer.keep();
    }
    EXPECT_EQ(platform::read_key_file(path).keys.size(), 1u);
    // This writer lives only to the end of the statement and is never kept, which is what the next
    // check relies on.
    EXPECT_FALSE(platform::KeyFileWriter(folder / "new.keys", 0).replaces_a_file());
    EXPECT_FALSE(std::filesystem::exists(folder / "new.keys")) << "a recording never kept leaves no file";
}

TEST_F(KeyFileWriting, OnlyAPlainFileIsWrittenAndTheReasonIsGiven)
{
    struct Case {
        std::filesystem::path file;
        const char* says;
    };
    std::filesystem::create_directory(folder / "folder");
    // The link leads to a device, so the writer has to judge the file behind the link and not the
    // link itself.
    std::filesystem::create_symlink("/dev/null", folder / "device.keys");
    const Case cases[] = {
        {folder / "folder", "folder: cannot be written: Is a directory"},
        {folder / "device.keys", "device.keys: cannot be written: Not a regular file"},
        {folder / "none" / "x.keys", "x.keys: cannot be written: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            platform::KeyFileWriter writer(c.file, 0);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& error) {
            // Only the end of the message is compared, because it begins with the folder, whose
            // name changes with the process.
            EXPECT_TRUE(std::string(error.what()).ends_with(c.says)) << error.what();
        }
    }
    // The link must still be there: putting a recording in its place would have replaced it with a
    // plain file.
    EXPECT_EQ(std::filesystem::read_symlink(folder / "device.keys"), "/dev/null");
    EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{});
}

// The system's limit on a file's size stands in for a full disk: a write past it is
// cut short, then fails.
TEST_F(KeyFileWriting, AWriteThatFailsLeavesEveryLineWhole)
{
    platform::KeyFileWriter writer(path, 1766563200);
    // The start time is already on disk before the first key, and the limit below is counted from
    // there.
    const auto header = static_cast<rlim_t>(std::filesystem::file_size(staged()));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error instead.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    // Only the soft limit is lowered, so the old value can be set again without special rights.
    tight.rlim_cur = header + 30;  // two lines of 12 bytes, and half of the third
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    std::string failure;
    std::size_t tried = 0;
    try {
        // The keys come at 1000, 1100 and 1200 ms. When the third write throws, the increment is
        // not reached, so tried stays at 2.
        for (; tried < 10; ++tried)
            writer.write({{' ', 0}, static_cast<platform::Micros>(1'000'000 + tried * 100'000)});
    } catch (const std::runtime_error& error) {
        failure = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Restored after the limit, so that no write in between can raise the signal with its default
    // action. The checks wait until both are back, since the limit holds for the whole process.
    std::signal(SIGXFSZ, ignored);

    EXPECT_EQ(tried, 2u);
    EXPECT_TRUE(failure.ends_with("written.keys: cannot be written: File too large")) << failure;
    EXPECT_EQ(writer.keys(), 2u);
    // The limit is lifted by now, yet the writer still refuses: a key written after the lost one
    // would leave a gap in the recording.
    EXPECT_THROW(writer.write({{' ', 0}, 9'000'000}), std::runtime_error) << "no key after a lost one";
    writer.keep();
    const std::string bytes = bytes_of(path);
    // The limit had room for 6 bytes of the third line, but only the two whole lines of 12 bytes,
    // 24 in all, may remain.
    EXPECT_EQ(bytes.size(), header + 24);
    EXPECT_TRUE(bytes.ends_with("@1000 space\n@1100 space\n")) << bytes;
    EXPECT_EQ(platform::read_key_file(path).keys.size(), 2u);
}

TEST_F(KeyFileWriting, AKeyFileIsReadUpToItsBound)
{
    // Exactly as long as allowed, with the key in the last byte, so reading it proves that the
    // file was read to its end.
    std::ofstream(path, std::ios::binary) << std::string(platform::kLargestKeyFile - 1, ' ') << 'x';
    EXPECT_EQ(platform::read_key_file(path).keys.size(), 1u);
    // One byte more is refused, even though it is a blank and adds no key.
    std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
    try {
        platform::read_key_file(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with("written.keys: longer than 16 MiB, which no recording is"))
            << error.what();
    }
}

TEST(TextScreen, LinesBreakWrapAndScrollLikeATerminal)
{
    platform::TextScreen screen;
    EXPECT_TRUE(screen.lines().empty());
    screen.write("one\ntwo  \n\nfour\rF");
    // Blanks at the end of a line are dropped. \r goes back to column 0 without erasing, so F
    // replaces only the f of "four" and leaves the cursor in column 1.
    EXPECT_EQ(screen.lines(), (std::vector<std::string>{"one", "two", "", "Four"}));
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 1);

    screen.clear();
    screen.write(std::string(80, 'a'));
    EXPECT_EQ(screen.cursor_row(), 0);  // the cursor waits after the last column
    // The b is what moves to the next row. It takes column 0 there, the tab goes on to column 8,
    // and c lands there after seven blanks.
    screen.write("b\tc");
    EXPECT_EQ(screen.line(1), "b       c");

    screen.clear();
    for (int n = 0; n < 30; ++n)
        screen.write("line " + std::to_string(n) + "\n");
    // Thirty lines, each with a line end, need 31 rows with the one the cursor waits on. The
    // screen has 25, so the first six are gone and the last row is empty.
    EXPECT_EQ(screen.line(0), "line 6");
    EXPECT_EQ(screen.line(23), "line 29");
    EXPECT_EQ(screen.line(24), "");
}

TEST(Png, AFrameSurvivesTheRoundTripInAllSixteenColours)
{
    platform::Framebuffer frame;
    for (int y = 0; y < platform::Framebuffer::height; ++y)
        for (int x = 0; x < platform::Framebuffer::width; ++x)
            frame.set(x, y, static_cast<std::uint8_t>((x / 40 + y) % 16));
    const auto path = std::filesystem::path(::testing::TempDir()) / "round_trip.png";
    platform::write_png(frame, path);
    const platform::Framebuffer back = platform::read_png(path);
    EXPECT_TRUE(back.pixels == frame.pixels);
    std::filesystem::remove(path);
}

TEST(Png, UnwritableAndUnreadableFilesAreReportedByName)
{
    platform::Framebuffer frame;
    const auto missing = std::filesystem::path(::testing::TempDir()) / "no-such-dir" / "x.png";
    try {
        platform::write_png(frame, missing);
        FAIL() << "wrote into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("x.png"), std::string::npos);
    }
    // Reading from the same missing folder has to fail with an error too, and not give back an
    // empty frame.
    EXPECT_THROW(platform::read_png(missing), std::runtime_error);
}

TEST(HeadlessHost, TheClockMovesOnlyInWaitsAndTheCalendarFollowsIt)
{
    platform::HeadlessHost host;
    platform::KeyboardBuffer keys;
    host.set_start_time(500);
    EXPECT_EQ(host.now(), 0);
    host.poll_events(2'500'000, platform::Wake::at_deadline, keys);
    EXPECT_EQ(host.now(), 2'500'000);
    // 2500000 microseconds are 2.5 seconds, and the calendar counts whole ones: 500 + 2 = 502.
    EXPECT_EQ(host.calendar_seconds(), 502);
    host.poll_events(1'000'000, platform::Wake::at_deadline, keys);  // in the past: no move
    EXPECT_EQ(host.now(), 2'500'000);

    host.add_key({'a', 0}, 4'000'000);
    host.poll_events(10'000'000, platform::Wake::on_key, keys);  // ends at the key
    EXPECT_EQ(host.now(), 4'000'000);
    EXPECT_FALSE(keys.empty());
    // Empties the buffer, so the wait below cannot end on the key that has already arrived.
    keys.take_code();
    // With no scripted key left, a wait for a key without a deadline could never end, so the host
    // ends the program by throwing ProgramExit.
    EXPECT_THROW(host.poll_events(platform::kForever, platform::Wake::on_key, keys), platform::ProgramExit);
    EXPECT_TRUE(host.keys_exhausted());
}

}  // namespace
