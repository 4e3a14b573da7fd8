// The headless host's parts: key scripts, the captured text screen, PNG snapshots, and
// its clock and keys seen through the host seam.

#include <gtest/gtest.h>

#include <stdexcept>

#include "machine_test.h"
#include "platform/keyboard/keyboard_buffer.h"
#include "platform/headless/key_script.h"
#include "platform/images/png_file.h"
#include "platform/headless/text_screen.h"
#include "platform/program.h"

namespace {

using platform::KeyStroke;
using platform::parse_key_script;

struct Key {
    int ascii, scan;
    long long at_ms;
    bool operator==(const Key&) const = default;
};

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
    const Case cases[] = {
        {"", {}},
        {"x", {{'x', 0, 0}}},
        {"  1\t2 \n", {{'1', 0, 0}, {'2', 0, 0}}},
        {"# @ X", {{'#', 0, 0}, {'@', 0, 0}, {'X', 0, 0}}},
        {"enter ENTER Esc space tab backspace", {{13, 0, 0}, {13, 0, 0}, {27, 0, 0}, {32, 0, 0},
                                                 {9, 0, 0}, {8, 0, 0}}},
        {"up down left right", {{0, 72, 0}, {0, 80, 0}, {0, 75, 0}, {0, 77, 0}}},
        {"home end pgup pgdn ins del", {{0, 71, 0}, {0, 79, 0}, {0, 73, 0}, {0, 81, 0}, {0, 82, 0}, {0, 83, 0}}},
        {"f1 f9 f10 F11 f12", {{0, 59, 0}, {0, 67, 0}, {0, 68, 0}, {0, 133, 0}, {0, 134, 0}}},
        {"#0 #13 #255", {{0, 0, 0}, {13, 0, 0}, {255, 0, 0}}},
        {"a @1500 b c @1500 d @2000", {{'a', 0, 0}, {'b', 0, 1500}, {'c', 0, 1500}, {'d', 0, 1500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(keys_of(c.script), c.keys);
    }
}

TEST(KeyScript, WhatItCannotReadIsRefusedByName)
{
    for (const char* bad : {"enterr", "f13", "#256", "#-1", "#x", "@x", "@-5", "@1x", "ab", "@200 a @100 b"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parse_key_script(bad), std::invalid_argument);
    }
    try {
        parse_key_script("a bogus");
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("bogus"), std::string::npos);
    }
}

TEST(TextScreen, LinesBreakWrapAndScrollLikeATerminal)
{
    platform::TextScreen screen;
    EXPECT_TRUE(screen.lines().empty());
    screen.write("one\ntwo  \n\nfour\rF");
    EXPECT_EQ(screen.lines(), (std::vector<std::string>{"one", "two", "", "Four"}));
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 1);

    screen.clear();
    screen.write(std::string(80, 'a'));
    EXPECT_EQ(screen.cursor_row(), 0);  // the cursor waits after the last column
    screen.write("b\tc");
    EXPECT_EQ(screen.line(1), "b       c");

    screen.clear();
    for (int n = 0; n < 30; ++n)
        screen.write("line " + std::to_string(n) + "\n");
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
    EXPECT_THROW(platform::read_png(missing), std::runtime_error);
}

TEST(HeadlessHost, TheClockMovesOnlyInWaitsAndTheCalendarFollowsIt)
{
    platform::HeadlessHost host;
    platform::KeyboardBuffer keys;
    host.set_start_time(500);
    EXPECT_EQ(host.now(), 0);
    host.wait(2'500'000, platform::Wake::at_deadline, keys);
    EXPECT_EQ(host.now(), 2'500'000);
    EXPECT_EQ(host.calendar_seconds(), 502);
    host.wait(1'000'000, platform::Wake::at_deadline, keys);  // in the past: no move
    EXPECT_EQ(host.now(), 2'500'000);

    host.add_key({'a', 0}, 4'000'000);
    host.wait(10'000'000, platform::Wake::on_key, keys);  // ends at the key
    EXPECT_EQ(host.now(), 4'000'000);
    EXPECT_FALSE(keys.empty());
    keys.take_code();
    EXPECT_THROW(host.wait(platform::kForever, platform::Wake::on_key, keys), platform::ProgramExit);
    EXPECT_TRUE(host.keys_exhausted());
}

}  // namespace
