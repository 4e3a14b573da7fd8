// The console's output: printf and the text cursor on the graphics screen and on the
// text screen, gotoxy, clrscr.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_test.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace {

class GraphicsConsole : public test_support::MachineTest {
protected:
    void SetUp() override { start_graphics(); }

    // Pixels of the text cell (column, row) that are not background.
    std::size_t cell_lit(int column, int row)
    {
        const int x = 8 * (column - 1), y = 16 * (row - 1);
        return lit(x, y, x + 7, y + 15);
    }
};

TEST_F(GraphicsConsole, PrintfDrawsEachCharacterInItsEightBySixteenCell)
{
    gotoxy(40, 19);
    EXPECT_EQ(dos::printf("%d", 1), 1);
    gotoxy(40, 20);
    EXPECT_EQ(dos::printf("%d", 2), 1);

    // Column 40, rows 19 and 20 start at (312, 288) and (312, 304): their glyphs, in
    // the console's light grey, and nothing anywhere else.
    const std::size_t one = count(LIGHTGRAY, 312, 288, 319, 303);
    const std::size_t two = count(LIGHTGRAY, 312, 304, 319, 319);
    EXPECT_GT(one, 5u);
    EXPECT_GT(two, 5u);
    EXPECT_EQ(count(LIGHTGRAY), one + two);
    EXPECT_EQ(count(BLACK) + one + two, 640u * 480u);
    EXPECT_EQ(machine.cursor().column, 41);
    EXPECT_EQ(machine.cursor().row, 20);
}

TEST_F(GraphicsConsole, ACellIsPaintedWholeOverWhatWasThere)
{
    setfillstyle(SOLID_FILL, RED);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            putpixel(x, y, RED);
    gotoxy(1, 1);
    dos::printf(" ");
    EXPECT_EQ(count(BLACK, 0, 0, 7, 15), 128u);
    EXPECT_EQ(count(RED, 8, 0, 63, 31), 56u * 32u);
}

TEST_F(GraphicsConsole, LineBreaksGoToTheStartOfTheNextLineAndLongLinesWrap)
{
    gotoxy(5, 3);
    dos::printf("ab\ncd");
    EXPECT_GT(cell_lit(5, 3), 0u);
    EXPECT_GT(cell_lit(6, 3), 0u);
    EXPECT_GT(cell_lit(1, 4), 0u);
    EXPECT_GT(cell_lit(2, 4), 0u);
    EXPECT_EQ(cell_lit(5, 4), 0u);
    EXPECT_EQ(machine.cursor().column, 3);
    EXPECT_EQ(machine.cursor().row, 4);

    gotoxy(79, 10);
    dos::printf("xyz");
    EXPECT_GT(cell_lit(80, 10), 0u);
    EXPECT_GT(cell_lit(1, 11), 0u);
    EXPECT_EQ(machine.cursor().column, 2);
    EXPECT_EQ(machine.cursor().row, 11);

    // Below the last line the window does not scroll: the cursor stays on line 25.
    gotoxy(1, 25);
    dos::printf("\n\nq");
    EXPECT_EQ(machine.cursor().row, 25);
    EXPECT_EQ(machine.cursor().column, 2);
}

TEST_F(GraphicsConsole, GotoxyOutsideTheWindowIsIgnored)
{
    gotoxy(12, 7);
    for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
        gotoxy(column, row);
        EXPECT_EQ(machine.cursor().column, 12);
        EXPECT_EQ(machine.cursor().row, 7);
    }
    gotoxy(80, 25);
    EXPECT_EQ(machine.cursor().column, 80);
    EXPECT_EQ(machine.cursor().row, 25);
}

TEST_F(GraphicsConsole, ClrscrBlanksTheTextWindowAndHomesTheCursor)
{
    gotoxy(30, 10);
    dos::printf("hello");
    putpixel(5, 470, WHITE);  // below the 25 lines of the window
    clrscr();
    EXPECT_EQ(lit(0, 0, 639, 399), 0u);
    EXPECT_EQ(pixel(5, 470), WHITE);
    EXPECT_EQ(machine.cursor().column, 1);
    EXPECT_EQ(machine.cursor().row, 1);
    EXPECT_TRUE(text_lines().empty());  // the text screen is not touched
}

class TextConsole : public test_support::MachineTest {};

TEST_F(TextConsole, PrintfWritesToTheTextScreenAndClrscrClearsIt)
{
    dos::printf("old");
    clrscr();
    EXPECT_EQ(dos::printf("%s %d\n%c", "one", 2, '3'), 7);
    EXPECT_EQ(text_lines(), (std::vector<std::string>{"one 2", "3"}));
    EXPECT_EQ(host.text().cursor_row(), 1);
    EXPECT_EQ(host.text().cursor_column(), 1);
    EXPECT_EQ(count(BLACK), 640u * 480u);  // nothing reaches the framebuffer
}

// Short texts are formatted on the stack and longer ones on the heap: either way the
// whole text comes out, on both sides of the boundary.
TEST_F(TextConsole, PrintfWritesLongTextsWhole)
{
    for (const std::size_t length : {255u, 256u, 257u, 1000u}) {
        clrscr();
        std::string words;
        while (words.size() < length - 1) {
            words += static_cast<char>('a' + words.size() % 26);
        }
        EXPECT_EQ(dos::printf("%s%d", words.c_str(), 7), static_cast<int>(length)) << length;
        std::string shown;
        for (const auto& line : text_lines()) {
            shown += line;
        }
        EXPECT_EQ(shown, words + "7") << length;
    }
}

TEST_F(TextConsole, LeavingGraphicsModeSendsOutputBackToTheTextScreen)
{
    start_graphics();
    dos::printf("drawn");
    closegraph();
    EXPECT_EQ(machine.mode(), platform::ScreenMode::text);
    dos::printf("written");
    EXPECT_EQ(text_lines(), std::vector<std::string>{"written"});
}

}  // namespace
