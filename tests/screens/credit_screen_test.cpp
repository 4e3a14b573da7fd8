// The credits screen on a machine of the test's own: the credits and where they stand,
// the rain frame by frame, and the key that ends the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "machine_test.h"
#include "match/board.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/board_screen.h"
#include "screens/credit_screen.h"

namespace {

constexpr int kWhite = 15;

// The eight dashes of a rain row at offset v: pixels on the vertical lines.
std::vector<std::pair<int, int>> rain_row(int v)
{
    std::vector<std::pair<int, int>> pixels;
    for (int dash = 0; dash < 8; ++dash) {
        const int x = 495 + 15 * dash;
        const int top = v + 40 + (dash % 2 == 1 ? 5 : 0);
        for (int y = top; y <= top + 5; ++y)
            pixels.emplace_back(x, y);
    }
    return pixels;
}

// The inside of the right panel, where the rain falls.
constexpr int kRainLeft = 488, kRainTop = 36, kRainRight = 607, kRainBottom = 429;

class CreditScreen : public test_support::MachineTest {
protected:
    void SetUp() override { start_graphics(); }

    platform::Framebuffer& screen() { return kernel().framebuffer(); }
};

TEST_F(CreditScreen, DrawRainDrawsOneRowForEveryFiveOfItsTime)
{
    struct Case {
        std::int16_t time;
        int rows;
        std::int16_t j_after;
    };
    const Case cases[] = {
        {-7, 0, 0},  {0, 0, 0},   {1, 1, 5},   {4, 1, 5},   {5, 1, 5},   {6, 2, 10},
        {10, 2, 10}, {11, 3, 15}, {35, 7, 35}, {36, 8, 40}, {40, 8, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time));
        cleardevice();
        setcolor(RED);
        j = 1234;
        DrawRain(c.time);
        EXPECT_EQ(j, c.j_after);
        std::size_t expected_white = 0;
        for (int row = 0; row < 8; ++row)
            for (const auto& [x, y] : rain_row(20 + 50 * row)) {
                EXPECT_EQ(pixel(x, y), row < c.rows ? kWhite : 0) << "row " << row << " at " << x << "," << y;
                expected_white += row < c.rows;
            }
        EXPECT_EQ(count(kWhite), expected_white);  // nothing else
        EXPECT_EQ(count(0) + count(kWhite), 640u * 480u);
    }
}

// What DrawRain draws in each frame, seen apart from what came before: when a frame's
// wait begins, the inside of the right panel is painted grey. By the next look at the
// keyboard the frame has drawn its standing rows (white) and erased the falling row
// (black) on top of that grey.
TEST_F(CreditScreen, RainDrawsItsRowsOnTheFramesOfTheCounter)
{
    constexpr int kGrey = 7;
    constexpr int kFrames = 90;  // two counter cycles and the falling row's first wrap
    type("@" + std::to_string(100 * kFrames - 50) + " x");

    using Panel = std::vector<std::uint8_t>;
    std::vector<Panel> in_frame;  // [n-1]: the panel as frame n's wait begins
    std::vector<Panel> after_frame;  // [n-1]: the panel when frame n is over
    std::vector<std::int64_t> over_at;
    const auto panel = [&] {
        Panel seen;
        for (int y = kRainTop; y <= kRainBottom; ++y)
            for (int x = kRainLeft; x <= kRainRight; ++x)
                seen.push_back(framebuffer().at(x, y));
        return seen;
    };
    machine.on_wait = [&](platform::WaitKind kind) {
        if (kind == platform::WaitKind::delay) {
            in_frame.push_back(panel());
            for (int y = kRainTop; y <= kRainBottom; ++y)
                for (int x = kRainLeft; x <= kRainRight; ++x)
                    screen().set(x, y, kGrey);
        } else if (in_frame.size() > after_frame.size()) {
            after_frame.push_back(panel());
            over_at.push_back(elapsed_ms());
        }
    };
    MyCredit();
    machine.on_wait = nullptr;

    ASSERT_EQ(after_frame.size(), static_cast<std::size_t>(kFrames));
    const auto put = [](Panel& panel, const std::vector<std::pair<int, int>>& pixels, std::uint8_t colour) {
        for (const auto& [x, y] : pixels)
            panel[static_cast<std::size_t>((y - kRainTop) * (kRainRight - kRainLeft + 1) + (x - kRainLeft))] = colour;
    };
    const Panel empty(static_cast<std::size_t>((kRainRight - kRainLeft + 1) * (kRainBottom - kRainTop + 1)), 0);
    const Panel grey(empty.size(), kGrey);

    int counter = 0, offset = 0;
    for (int n = 1; n <= kFrames; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        counter = counter + 1 > 40 ? 0 : counter + 1;
        const int drawn_at = offset;
        if (offset > 350)
            offset = 0;
        const int erased_at = offset;
        offset += 5;

        // The falling row comes first, over what the frame before left.
        Panel expected = n == 1 ? empty : after_frame[static_cast<std::size_t>(n - 2)];
        put(expected, rain_row(drawn_at), kWhite);
        EXPECT_TRUE(in_frame[static_cast<std::size_t>(n - 1)] == expected) << "falling row at " << drawn_at;

        // Then the standing rows the counter asks for, then the erase.
        expected = grey;
        const int rows = (counter + 4) / 5;
        for (int row = 0; row < rows; ++row)
            put(expected, rain_row(20 + 50 * row), kWhite);
        put(expected, rain_row(erased_at), 0);
        EXPECT_TRUE(after_frame[static_cast<std::size_t>(n - 1)] == expected)
            << "counter " << counter << ": " << rows << " rows, erase at " << erased_at;
        EXPECT_EQ(over_at[static_cast<std::size_t>(n - 1)], 100 * n);
    }
}

TEST_F(CreditScreen, AKeyAlreadyWaitingEndsItBeforeTheFirstFrameWithTheScreenCleared)
{
    type("x y");
    std::int64_t read_at = -1;
    std::size_t lit_when_read = 0;
    std::size_t rain_when_read = 1;
    std::vector<platform::WaitKind> waits;
    machine.on_wait = [&](platform::WaitKind kind) {
        waits.push_back(kind);
        if (kind == platform::WaitKind::key_read) {
            read_at = elapsed_ms();
            lit_when_read = lit(0, 0, 639, 479);
            rain_when_read = lit(kRainLeft, kRainTop, kRainRight, kRainBottom);
        }
    };
    MyCredit();
    machine.on_wait = nullptr;

    EXPECT_EQ(waits, (std::vector<platform::WaitKind>{platform::WaitKind::key_poll, platform::WaitKind::key_read}));
    EXPECT_EQ(read_at, 0);
    EXPECT_GT(lit_when_read, 5000u);  // the credits were up
    EXPECT_EQ(rain_when_read, 0u);  // and no rain had fallen
    EXPECT_EQ(lit(0, 0, 639, 479), 0u);  // cleared on the way out
    EXPECT_EQ(getch(), 'y');  // one key taken, the next left for its reader
}

TEST_F(CreditScreen, AKeyDuringTheRainEndsItWhenTheFrameIsOver)
{
    for (const int key_at : {1, 99, 100, 101, 2550}) {
        SCOPED_TRACE("key at " + std::to_string(key_at));
        const std::int64_t start = elapsed_ms();
        type("@" + std::to_string(start + key_at) + " x");
        std::int64_t read_at = -1;
        machine.on_wait = [&](platform::WaitKind kind) {
            if (kind == platform::WaitKind::key_read)
                read_at = elapsed_ms() - start;
        };
        MyCredit();
        machine.on_wait = nullptr;
        EXPECT_EQ(read_at, (key_at + 99) / 100 * 100);
    }
}

// The credits as drawn: positions, colours, fonts, the fixed labels and the layered
// initials of the institution.
TEST_F(CreditScreen, CreditLinesStandWhereTheyBelongWithTheirLabels)
{
    std::vector<platform::TextDrawn> texts;
    kernel().on_text = [&](const platform::TextDrawn& drawn) { texts.push_back(drawn); };
    type("x");
    MyCredit();
    kernel().on_text = nullptr;

    struct Line {
        int x, y, colour, font, size;
        const char* pattern;
    };
    const char* const initials = R"([A-Z]( [A-Z])+)";
    std::vector<Line> lines = {
        {50, 50, 10, 0, 1, R"([A-Z][a-z]+( [A-Z][a-z]+)+ \([^()]+\))"},
        {50, 65, 10, 0, 1, R"(ID: \S+)"},
        {50, 80, 10, 0, 1, R"(\S.*\S)"},
    };
    for (int x = 0; x < 10; ++x)
        lines.push_back({180 - x, 100 - x, 4, 8, 4, initials});
    for (int x = 0; x < 5; ++x)
        lines.push_back({180 - x, 100 - x, 12, 8, 4, initials});
    const std::vector<Line> rest = {
        {50, 155, 10, 0, 1, R"(Email # [^ @]+@(.+\.)?example\.(com|org|net))"},
        {115, 170, 10, 0, 1, R"([^ @]+@(.+\.)?example\.(com|org|net))"},
        {115, 185, 10, 0, 1, R"([^ @]+@(.+\.)?example\.(com|org|net))"},
        {50, 210, 10, 0, 1, R"(Website # ([^ /]+\.)?example\.(com|org|net)(/\S*)?)"},
        {50, 225, 10, 0, 1, R"( {10}([^ /]+\.)?example\.(com|org|net)(/\S*)?)"},
        {50, 250, 10, 0, 1, R"(Mobile: 555-01\d\d)"},
        {50, 270, 10, 0, 1, R"(Phone : 555-01\d\d)"},
        {50, 285, 10, 0, 1, R"(\S.*\S)"},
        {50, 310, 13, 0, 1, R"(\S.*\S)"},
        {50, 330, 13, 0, 1, R"( {14}\S.*\S)"},
        {50, 360, 14, 7, 2, R"(\S.*\S)"},
    };
    lines.insert(lines.end(), rest.begin(), rest.end());

    ASSERT_EQ(texts.size(), lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const platform::TextDrawn& drawn = texts[n];
        SCOPED_TRACE("text " + std::to_string(n + 1) + ": \"" + drawn.text + "\"");
        EXPECT_EQ(drawn.x, line.x);
        EXPECT_EQ(drawn.y, line.y);
        EXPECT_EQ(drawn.colour, line.colour);
        EXPECT_EQ(drawn.font, line.font);
        EXPECT_EQ(drawn.size, line.size);
        EXPECT_TRUE(std::regex_match(drawn.text, std::regex(line.pattern)));
    }

    // The initials are the capitals of the institution's name, all copies alike.
    std::string capitals;
    for (const char c : texts[2].text)
        if (c >= 'A' && c <= 'Z')
            capitals += capitals.empty() ? std::string(1, c) : std::string(" ") + c;
    for (std::size_t n = 3; n < 18; ++n)
        EXPECT_EQ(texts[n].text, capitals);
}

// Every credit stays inside the left panel: outside it the screen is exactly the frame
// and the two panel outlines, which nothing has drawn over.
TEST_F(CreditScreen, EveryCreditFitsInsideTheLeftPanel)
{
    std::vector<std::uint8_t> credits;
    machine.on_wait = [&](platform::WaitKind kind) {
        if (kind == platform::WaitKind::key_read)
            credits.assign(framebuffer().pixels.begin(), framebuffer().pixels.end());
    };
    type("x");
    MyCredit();
    machine.on_wait = nullptr;
    ASSERT_FALSE(credits.empty());

    Boundary();
    setcolor(LIGHTCYAN);
    rectangle(40, 35, 480, 430);
    rectangle(487, 35, 608, 430);

    std::size_t inside = 0, outside_wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t seen = credits[static_cast<std::size_t>(y * 640 + x)];
            if (x > 40 && x < 480 && y > 35 && y < 430) {
                inside += seen != 0;
            } else if (seen != pixel(x, y)) {
                ++outside_wrong;
                ADD_FAILURE() << "credit pixel outside the panel at " << x << "," << y;
                if (outside_wrong > 10)
                    return;
            }
        }
    EXPECT_GT(inside, 5000u);
}

// The screen is shown when time passes, never between the frame's erase and the next
// frame's drawing: every picture shown during the rain holds the moving row of the
// frame whose delay showed it, over the first pass, the wrap and into the second.
TEST_F(CreditScreen, EveryShownPictureOfTheRainHoldsTheMovingRow)
{
    host.keep_presented_frames(true);
    int delays = 0;
    machine.on_wait = [&](platform::WaitKind kind) { delays += kind == platform::WaitKind::delay; };
    std::size_t checked = host.presents();
    int pictures = 0;
    host.on_time_passed = [&](platform::Micros, platform::Micros) {
        if (host.presents() == checked || delays == 0)
            return;
        checked = host.presents();
        ++pictures;
        // The frames' offsets: 0 to 355, then 5 to 355 again.
        const int frame = delays - 1;
        const int offset = frame < 72 ? 5 * frame : 5 + 5 * ((frame - 72) % 71);
        const platform::Framebuffer& shown = *host.presented();
        for (const auto& [x, y] : rain_row(offset))
            if (shown.at(x, y) != kWhite) {
                ADD_FAILURE() << "frame " << frame << ": the moving row at " << offset << " is not shown (" << x << ","
                              << y << ")";
                return;
            }
    };
    type("@9000 x");
    MyCredit();
    machine.on_wait = nullptr;
    host.on_time_passed = nullptr;
    EXPECT_EQ(delays, 90);
    EXPECT_EQ(pictures, delays) << "one picture a frame";
}

}  // namespace
