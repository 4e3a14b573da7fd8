/*
 * Measures where the game's texts land on the screen, so that marks stay in their cells and
 * messages inside the frame. Each measurement draws one text on a cleared screen and takes the
 * extent of its ink, which is then compared with coordinates of the grid, the frame or another
 * text. The positions and sizes are written out here again, so they have to be kept in step with
 * the drawing code they stand for.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/graphics.h"

namespace {

using graphics_test::Extent;
using graphics_test::extent_of;
using graphics_test::KernelTest;

// Where the game's stroked texts land, each drawn alone on a black screen.
class LayoutTest : public KernelTest {
protected:
    // Returns the extent of the ink, not of the text's box. The style check has to be an EXPECT,
    // since a gtest ASSERT can only be used in a function returning void.
    Extent draw(int font, int size, int x, int y, const std::string& text)
    {
        k.clear_device();
        k.set_text_style(font, HORIZ_DIR, size);
        EXPECT_EQ(k.result(), grOk);
        k.out_text_xy(x, y, text);
        return extent_of(k.framebuffer());
    }
};

TEST_F(LayoutTest, AnXStaysClearOfItsCellsGridLines)
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const auto e = draw(TRIPLEX_SCR_FONT, 3, 275 + 30 * col, 120 + 30 * row, "X");
            // An empty extent has left at INT_MAX and right at INT_MIN, so it would pass the
            // comparisons with the grid lines.
            ASSERT_FALSE(e.empty());
            EXPECT_GT(e.left, 270 + 30 * col);
            EXPECT_LT(e.right, 300 + 30 * col);
            EXPECT_GT(e.top, 120 + 30 * row);
            EXPECT_LT(e.bottom, 150 + 30 * row);
            EXPECT_GT(e.right - e.left, 10);  // and is big enough to see
            EXPECT_GT(e.bottom - e.top, 10);
        }
    }
}

TEST_F(LayoutTest, AnOStaysWithinItsCell)
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const auto e = draw(TRIPLEX_SCR_FONT, 4, 275 + 30 * col, 115 + 30 * row, "O");
            ASSERT_FALSE(e.empty());
            // Unlike the X, the O may touch its grid lines. Its upper limit is the corner it is
            // drawn from, five pixels above the cell's own line.
            EXPECT_GE(e.left, 270 + 30 * col);
            EXPECT_LE(e.right, 300 + 30 * col);
            EXPECT_GE(e.top, 115 + 30 * row);
            EXPECT_LE(e.bottom, 150 + 30 * row);
            EXPECT_GT(e.bottom - e.top, 12);
        }
    }
}

TEST_F(LayoutTest, TheTitleFitsOnTheScreenAndItsLinesStayApart)
{
    // drawn at x 0 to measure it whole: from x 185 it must end before the screen does
    const auto title = draw(COMPLEX_FONT, 5, 0, 80, "TIC TAC TOE");
    // Ink past the right edge is cut off and cannot be measured, so the width is taken at x 0 and
    // the real start of 185 added.
    EXPECT_LT(title.right + 185, 639);
    EXPECT_GE(title.left, 0);
    const auto game = draw(COMPLEX_FONT, 5, 260 - 9, 130 - 9, "Game");  // its highest copy
    EXPECT_LT(title.bottom, game.top);
    // The furthest of the title's copies, 14 pixels up and left of the front one.
    const auto highest = draw(COMPLEX_FONT, 5, 185 - 14, 80 - 14, "TIC TAC TOE");
    EXPECT_GT(highest.top, 20);
    EXPECT_GT(highest.left, 25);
    // laid out about the middle of the screen
    const auto front = draw(COMPLEX_FONT, 5, 185, 80, "TIC TAC TOE");
    // The tolerance allows a midpoint from 290 to 350.
    EXPECT_NEAR((front.left + front.right) / 2, 320, 30);
    const auto word = draw(COMPLEX_FONT, 5, 260, 130, "Game");
    EXPECT_NEAR((word.left + word.right) / 2, 320, 30);
}

TEST_F(LayoutTest, TheTitleScreensSmallerTextsSitAboutTheMiddle)
{
    const auto prompt = draw(COMPLEX_FONT, 1, 200, 360, "Press any key to continue");
    EXPECT_GE(prompt.top, 360);
    EXPECT_LT(prompt.bottom, 400);
    EXPECT_NEAR((prompt.left + prompt.right) / 2, 320, 40);
    const auto signature = draw(COMPLEX_FONT, 3, 279, 239, "TARVIQ");
    EXPECT_GE(signature.top, 239);
    EXPECT_LT(signature.bottom, 290);
    EXPECT_NEAR((signature.left + signature.right) / 2, 319, 15);
}

TEST_F(LayoutTest, TheOutcomeMessagesFitInsideTheFrame)
{
    struct Case {
        int size, x, y;
        const char* text;
    };
    const Case cases[] = {
        {1, 200, 350, "CONGRATULATION . . ."},
        {1, 200, 380, "YOU Won The Match ! !! !!!"},
        {3, 240, 350, "I Won ! !! !!!"},
    };
    int previous_bottom = 0;
    for (const auto& c : cases) {
        const auto e = draw(TRIPLEX_SCR_FONT, c.size, c.x, c.y, c.text);
        EXPECT_GT(e.left, 25) << c.text;
        EXPECT_LT(e.right, 615) << c.text;
        EXPECT_GE(e.top, c.y) << c.text;
        EXPECT_LT(e.bottom, 445) << c.text;
        // Only the two lines of size 1 appear together; the third message starts at the same y as
        // the first and is checked alone.
        if (c.size == 1) {
            EXPECT_GT(e.top, previous_bottom) << c.text;  // the two lines do not touch
            previous_bottom = e.bottom;
        }
    }
}

}  // namespace
