// The user's move: the prompt, two keys with Enter skipped, every bad entry refused
// once both keys are in, the areas cleared, and the X in its cell.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board_text.h"
#include "machine_test.h"
#include "match/board.h"
#include "match/user.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program.h"

namespace {

// The text cells where the row key's value is printed: column 40 of line 19.
constexpr int kValueX = 312, kFirstValueY = 288;
constexpr int kValueCells = 4;  // "-48" is the longest value with room to spare

class UserMove : public test_support::MachineTest {
protected:
    std::vector<platform::TextDrawn> drawn;
    // The screen at each key read, as the user saw it while typing.
    std::vector<platform::Framebuffer> at_key_reads;

    void SetUp() override
    {
        start_graphics();
        kernel().on_text = [this](const platform::TextDrawn& t) { drawn.push_back(t); };
        machine.on_wait = [this](platform::WaitKind kind) {
            if (kind == platform::WaitKind::key_read)
                at_key_reads.push_back(framebuffer());
        };
        Initialize();
        row = col = 0;
        p = 1;
    }

    int refusals() const
    {
        int n = 0;
        for (const auto& t : drawn)
            n += t.text == "please again";
        return n;
    }

    // The pixels of the first key's text cells.
    std::vector<std::uint8_t> value_cells(const platform::Framebuffer& frame)
    {
        std::vector<std::uint8_t> pixels;
        for (int y = kFirstValueY; y < kFirstValueY + 16; ++y)
            for (int x = kValueX; x < kValueX + 8 * kValueCells; ++x)
                pixels.push_back(frame.at(x, y));
        return pixels;
    }

    // The same cells as they look with `value` printed there, drawn on the side.
    std::vector<std::uint8_t> printed(int value)
    {
        const platform::Framebuffer saved = framebuffer();
        setviewport(kValueX, kFirstValueY, kValueX + 8 * kValueCells - 1, kFirstValueY + 15, 1);
        clearviewport();
        setviewport(0, 0, 639, 479, 1);
        gotoxy(40, 19);
        dos::printf("%d", value);
        auto pixels = value_cells(framebuffer());
        kernel().framebuffer() = saved;
        return pixels;
    }
};

struct Entry {
    const char* why;
    const char* board;
    const char* keys;
    int r, c;  // the cell taken
    std::vector<int> first_values;  // the first key's value of every entry, as printed
};

TEST_F(UserMove, KeysToCells)
{
    const Entry entries[] = {
        {"row then column", "---/---/---", "1 2", 1, 2, {1}},
        {"middle row, left column", "---/---/---", "1 0", 1, 0, {1}},
        {"Enter between the keys is skipped", "---/---/---", "1 enter 2", 1, 2, {1}},
        {"Enter anywhere is skipped", "---/---/---", "enter enter 2 enter enter 0", 2, 0, {2}},
        {"a digit past 2 as the row", "---/---/---", "3 0 0 0", 0, 0, {3, 0}},
        {"a digit past 2 as the column", "---/---/---", "0 9 2 2", 2, 2, {0, 2}},
        {"a letter", "---/---/---", "a 1 1 1", 1, 1, {49, 1}},
        {"a space", "---/---/---", "space 1 1 1", 1, 1, {-16, 1}},
        {"Escape and Backspace", "---/---/---", "esc backspace 0 1", 0, 1, {-21, 0}},
        {"a code below the digits", "---/---/---", "/ 0 0 1", 0, 1, {-1, 0}},
        {"a bad first key costs the whole entry", "---/---/---", "7 2 2 1", 2, 1, {7, 2}},
        {"an X's cell", "X--/---/---", "0 0 1 1", 1, 1, {0, 1}},
        {"an O's cell", "-O-/---/---", "0 1 2 2", 2, 2, {0, 2}},
        // The arrow's 0 is the column of the first entry; its second code, 72, the row
        // of the next.
        {"an arrow as the second key", "---/---/---", "1 up 2 0 1", 0, 1, {1, 24, 0}},
        {"an arrow as the first key", "---/---/---", "down 2 2", 2, 2, {-48, 2}},
        {"the fifth move: only the last empty cell", "XOX/XOO/O-X", "0 0 1 1 3 3 2 1", 2, 1, {0, 1, 3, 2}},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.why) + ": " + e.keys);
        Initialize();
        board_text::set(e.board);
        drawn.clear();
        at_key_reads.clear();
        p = 1;
        type(e.keys);

        User();

        EXPECT_EQ(p, 0);
        EXPECT_EQ(row, e.r);
        EXPECT_EQ(col, e.c);
        EXPECT_EQ(board_text::get(), board_text::with(e.board, e.r, e.c, 'X'));
        EXPECT_EQ(refusals(), static_cast<int>(e.first_values.size()) - 1);
        EXPECT_TRUE(machine.keyboard().empty());
        EXPECT_EQ(host.keys_left(), 0u);

        // The X is the last thing drawn: light cyan, on the cell's top line, 5 px in.
        ASSERT_FALSE(drawn.empty());
        const auto& x = drawn.back();
        EXPECT_EQ(x.text, "X");
        EXPECT_EQ(x.x, 275 + 30 * e.c);
        EXPECT_EQ(x.y, 120 + 30 * e.r);
        EXPECT_EQ(x.colour, LIGHTCYAN);
        EXPECT_EQ(x.font, TRIPLEX_SCR_FONT);
        EXPECT_EQ(x.size, 3);
        EXPECT_EQ(getcolor(), LIGHTCYAN);

        // While the column key is awaited the row key's value stands at its text cell:
        // every entry's first value shows at one of the key reads, in order.
        std::size_t entry = 0;
        for (const auto& frame : at_key_reads) {
            if (entry < e.first_values.size() && value_cells(frame) == printed(e.first_values[entry]))
                ++entry;
        }
        EXPECT_EQ(entry, e.first_values.size()) << "first values seen at key reads";
    }
}

TEST_F(UserMove, ThePromptComesFirstAndIsNotDrawnAgainAfterARefusal)
{
    type("5 5 1 1");
    User();

    ASSERT_GE(drawn.size(), 4u);
    const auto& first = drawn[0];
    EXPECT_EQ(first.text, "Enter 0,1,2 for X and Y co-ordinates: ");
    EXPECT_EQ(first.x, 180);
    EXPECT_EQ(first.y, 250);
    EXPECT_EQ(first.colour, WHITE);
    EXPECT_EQ(first.font, DEFAULT_FONT);
    EXPECT_EQ(first.size, 1);
    const auto& second = drawn[1];
    EXPECT_EQ(second.text, "Co-ordinates Start from 0");
    EXPECT_EQ(second.x, 220);
    EXPECT_EQ(second.y, 270);
    EXPECT_EQ(second.colour, WHITE);
    const auto& refusal = drawn[2];
    EXPECT_EQ(refusal.text, "please again");
    EXPECT_EQ(refusal.x, 270);
    EXPECT_EQ(refusal.y, 320);
    EXPECT_EQ(refusal.colour, RED);
    EXPECT_EQ(refusal.font, DEFAULT_FONT);
    EXPECT_EQ(refusal.size, 1);
    EXPECT_EQ(drawn.size(), 4u);
}

TEST_F(UserMove, WhatTheAreaBelowTheGridShows)
{
    // Something of the grid and of the area's surroundings, to see that the clearing
    // keeps to its rectangle.
    setcolor(LIGHTGREEN);
    line(270, 210, 360, 210);
    rectangle(129, 229, 501, 431);

    type("8 8 1 1");
    User();
    ASSERT_EQ(at_key_reads.size(), 4u);

    // First key read: the two prompt lines, in white, and nothing else in the area.
    {
        const auto& f = at_key_reads[0];
        std::size_t prompt = 0, other = 0;
        for (int y = 230; y <= 430; ++y)
            for (int x = 130; x <= 500; ++x) {
                const bool in_prompt =
                    (y >= 250 && y <= 257 && x >= 180 && x <= 483) || (y >= 270 && y <= 277 && x >= 220 && x <= 419);
                if (f.at(x, y) == WHITE && in_prompt)
                    ++prompt;
                else if (f.at(x, y) != BLACK && !(in_prompt && f.at(x, y) == WHITE))
                    ++other;
            }
        EXPECT_GT(prompt, 100u);
        EXPECT_EQ(other, 0u);
    }
    // After the refusal: only "please again" in red; the prompts and values are gone.
    {
        const auto& f = at_key_reads[2];
        std::size_t red = 0, other = 0;
        for (int y = 230; y <= 430; ++y)
            for (int x = 130; x <= 500; ++x) {
                const bool in_message = y >= 320 && y <= 327 && x >= 270 && x <= 365;
                if (f.at(x, y) == RED && in_message)
                    ++red;
                else if (f.at(x, y) != BLACK)
                    ++other;
            }
        EXPECT_GT(red, 30u);
        EXPECT_EQ(other, 0u);
    }
    // The move taken: the area down to y 400 is black, "please again" gone with it.
    EXPECT_EQ(lit(130, 230, 500, 400), 0u);
    // The frame drawn round the area: the refusal's clearing reached y 430 and no
    // further, the move's clearing y 400.
    EXPECT_EQ(count(LIGHTGREEN, 129, 229, 501, 229), 373u);
    EXPECT_EQ(count(LIGHTGREEN, 129, 431, 501, 431), 373u);
    EXPECT_EQ(count(LIGHTGREEN, 129, 229, 129, 431), 203u);
    EXPECT_EQ(count(LIGHTGREEN, 501, 229, 501, 431), 203u);
    EXPECT_EQ(count(LIGHTGREEN, 270, 210, 360, 210), 91u);
    // The X stands in its cell of the grid, between the cell's lines.
    EXPECT_GT(count(LIGHTCYAN, 301, 150, 329, 180), 20u);
    EXPECT_EQ(count(LIGHTCYAN, 0, 211, 639, 479), 0u);
}

TEST_F(UserMove, AnAcceptedMoveClearsDownToY400Only)
{
    setcolor(YELLOW);
    line(130, 400, 500, 400);
    line(130, 401, 500, 401);
    line(129, 230, 129, 401);
    line(501, 230, 501, 401);
    type("0 0");
    User();
    EXPECT_EQ(lit(130, 230, 500, 400), 0u);
    EXPECT_EQ(count(YELLOW, 130, 401, 500, 401), 371u);
    EXPECT_EQ(count(YELLOW, 129, 230, 129, 401), 172u);
    EXPECT_EQ(count(YELLOW, 501, 230, 501, 401), 172u);
}

TEST_F(UserMove, EnterAloneLeavesThePromptWaiting)
{
    type("enter enter enter");
    EXPECT_THROW(User(), platform::ProgramExit);
    EXPECT_TRUE(host.keys_exhausted());
    EXPECT_EQ(refusals(), 0);
    EXPECT_EQ(board_text::get(), "---/---/---");
}

TEST_F(UserMove, KeysTypedAheadAreTheEntry)
{
    // Typed during the pause after the previous turn.
    type("@300 2 @700 0");
    delay(1000);
    User();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(elapsed_ms(), 1000);
}

// The touch key row (Space, Esc, Enter) sits by the cell pad, and a key pressed at a
// move's first read takes the row: a cell pressed next must not become this move's
// column and the next move's row, for then every move after is off by one digit. Each
// hand is what came, in order: a key, a cell pressed, or a press beside the grid.
TEST_F(UserMove, AStrayKeyBeforeACellNeverShiftsAMove)
{
    struct Hand {
        std::optional<platform::KeyStroke> key;
        platform::Entry entry;
    };
    const auto key = [](std::uint8_t ascii) { return Hand{platform::KeyStroke{ascii, 0}, {}}; };
    const auto cell = [](int r, int c) { return Hand{std::nullopt, platform::Entry::on({r, c})}; };
    const Hand miss{std::nullopt, platform::Entry::press()};
    struct Move {
        int r, c;
        int refusals;
    };
    struct Case {
        const char* why;
        std::vector<Hand> hands;
        std::vector<Move> moves;  // each User() in turn
    };
    const std::vector<Case> cases = {
        {"cells alone", {cell(0, 0), cell(1, 1)}, {{0, 0, 0}, {1, 1, 0}}},
        {"a stray Space, then cells", {key(' '), cell(0, 0), cell(2, 1), cell(1, 1)}, {{2, 1, 1}, {1, 1, 0}}},
        {"a stray Esc, then the same cell twice",
         {key(27), cell(0, 0), cell(0, 0), cell(1, 2)},
         {{0, 0, 1}, {1, 2, 0}}},
        {"Enter after the stray key is skipped",
         {key(' '), key(13), cell(1, 1), cell(2, 2), cell(0, 1)},
         {{2, 2, 1}, {0, 1, 0}}},
        {"a near miss at the column's read",
         {key(' '), miss, cell(1, 1), cell(2, 0), cell(0, 2)},
         {{2, 0, 1}, {0, 2, 0}}},
        {"two stray keys are a refused move of their own",
         {key(' '), key(27), cell(0, 1), cell(2, 2)},
         {{0, 1, 1}, {2, 2, 0}}},
        // The keyboard's row and the tap's column would place a cell nobody pressed.
        {"a digit typed, then a cell", {key('1'), cell(0, 2), cell(0, 2), cell(2, 1)}, {{0, 2, 1}, {2, 1, 0}}},
        {"a stray key in the second move", {cell(0, 0), key(' '), cell(1, 0), cell(1, 0)}, {{0, 0, 0}, {1, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Initialize();
        for (const Hand& hand : c.hands) {
            if (hand.key)
                machine.keyboard().push(*hand.key);
            else
                machine.keyboard().push(hand.entry);
        }
        std::string board = "---/---/---";
        for (const Move& move : c.moves) {
            drawn.clear();
            p = 1;
            User();
            EXPECT_EQ(row, move.r);
            EXPECT_EQ(col, move.c);
            EXPECT_EQ(refusals(), move.refusals);
            board = board_text::with(board, move.r, move.c, 'X');
            EXPECT_EQ(board_text::get(), board);
        }
        EXPECT_TRUE(machine.keyboard().empty());
    }
}

}  // namespace
