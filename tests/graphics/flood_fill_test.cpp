/*
 * Checks that a flood fill colours exactly the area enclosed by its border colour, painting the
 * current pattern, and that it stops at the viewport. The tests draw an outline in the border
 * colour, fill from a point and then compare pixels with the pattern bits, with a copy taken
 * before the fill, or with the extent of what was painted. The outline colour and the border
 * argument of flood_fill have to match, since the fill recognises its limits by colour alone. The
 * last test covers which pattern numbers set_fill_style accepts.
 */
#include <gtest/gtest.h>

#include "kernel_fixture.h"
#include "platform/graphics.h"
#include "platform/graphics/fill_patterns.h"

namespace {

using graphics_test::extent_of;
using graphics_test::KernelTest;

// Compares squares, so no root or rounding is involved, and a point at exactly distance r counts
// as outside. With r = 4, the offset (3, 2) gives 13 < 16 and is inside, while (4, 0) gives 16 and
// is not.
bool inside_circle(int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; }

// One stud of the border frame: a circle in a square, both in the border colour, the
// circle filled with close dots.
TEST_F(KernelTest, AStudsFillStaysInsideItsCircle)
{
    k.set_fill_style(CLOSE_DOT_FILL, LIGHTGREEN);
    k.set_colour(LIGHTBLUE);
    k.circle(15, 10, 4);
    k.rectangle(10, 5, 20, 15);
    // A copy, taken after the outlines are drawn, so that any difference from it is the work of
    // the fill.
    const auto before = k.framebuffer().pixels;
    k.flood_fill(15, 10, LIGHTBLUE);

    const auto& pattern = platform::fill_pattern_bits(CLOSE_DOT_FILL);
    int green = 0;
    // The window reaches well past the square, which ends at (20, 15), so paint that leaks out of
    // the stud is seen too.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool changed = at(x, y) != before[static_cast<std::size_t>(y * 640 + x)];
            if (!inside_circle(x, y, 15, 10, 4)) {
                EXPECT_FALSE(changed) << x << "," << y;
            } else if (before[static_cast<std::size_t>(y * 640 + x)] != LIGHTBLUE) {
                // Outline pixels that lie inside the ideal circle are skipped by the condition
                // above. The pattern is looked up by screen position, not by distance from the
                // starting point.
                EXPECT_EQ(at(x, y), platform::pattern_bit(pattern, x, y) ? LIGHTGREEN : BLACK) << x << "," << y;
                green += at(x, y) == LIGHTGREEN;
            }
        }
    }
    // Without this, a fill that painted nothing but black would pass.
    EXPECT_GT(green, 3);
}

TEST_F(KernelTest, NoCircleOutlineLetsAFillOut)
{
    for (int r = 1; r <= 60; ++r) {
        k.clear_device();
        k.set_colour(WHITE);
        k.circle(320, 240, r);
        k.set_fill_style(SOLID_FILL, LIGHTRED);
        k.flood_fill(320, 240, WHITE);
        // The outline alone already reaches 320 - r to 320 + r, so a fill that slips through a gap
        // makes the extent larger than that.
        const auto e = extent_of(k.framebuffer());
        EXPECT_EQ(e.left, 320 - r) << r;
        EXPECT_EQ(e.right, 320 + r) << r;
        EXPECT_EQ(e.top, 240 - r) << r;
        EXPECT_EQ(e.bottom, 240 + r) << r;
        // For r = 1 the pixel tested here would be the centre itself, where the fill starts.
        if (r > 1) {
            EXPECT_EQ(at(320 + r - 1, 240), LIGHTRED) << r;
        }
    }
}

// The pattern paints pixels in the border colour and in the area's own colour; neither
// may make the fill run on or stop short.
TEST_F(KernelTest, FillsEndAndStayInsideWhateverThePatternPaints)
{
    struct Case {
        int pattern, colour, border;
    };
    const Case cases[] = {
        {CLOSE_DOT_FILL, LIGHTGREEN, LIGHTBLUE},  // clear bits paint the area's own black
        {CLOSE_DOT_FILL, LIGHTBLUE, LIGHTBLUE},  // set bits paint the border colour
        {SOLID_FILL, LIGHTBLUE, LIGHTBLUE},
        {EMPTY_FILL, RED, BLACK},  // the border is the background colour
        {XHATCH_FILL, WHITE, BLACK},
        {SOLID_FILL, BLACK, LIGHTBLUE},
    };
    for (const auto& c : cases) {
        // A black frame on a black screen would enclose nothing that differs from it, so for a
        // black border the surroundings are dark grey.
        paint_screen(c.border == BLACK ? DARKGRAY : BLACK);
        k.set_colour(c.border);
        k.rectangle(100, 100, 200, 180);
        k.set_fill_style(c.pattern, c.colour);
        k.flood_fill(150, 140, c.border);
        const auto& pattern = platform::fill_pattern_bits(c.pattern);
        // The frame lies on 100 to 200 and 100 to 180, so the loops cover just the pixels strictly
        // inside it.
        for (int y = 101; y < 180; ++y) {
            for (int x = 101; x < 200; ++x) {
                ASSERT_EQ(at(x, y), platform::pattern_bit(pattern, x, y) ? c.colour : BLACK)
                    << "pattern " << c.pattern << " at " << x << "," << y;
            }
        }
        const int outside = c.border == BLACK ? DARKGRAY : BLACK;
        // One probe just beyond each side of the frame.
        EXPECT_EQ(at(99, 140), outside);
        EXPECT_EQ(at(201, 140), outside);
        EXPECT_EQ(at(150, 99), outside);
        EXPECT_EQ(at(150, 181), outside);
    }
}

TEST_F(KernelTest, FillFromABorderPixelOrOutsideTheViewportDoesNothing)
{
    k.set_colour(LIGHTBLUE);
    k.rectangle(10, 10, 50, 50);
    const auto before = k.framebuffer().pixels;
    // (10, 30) lies on the rectangle's left edge.
    k.flood_fill(10, 30, LIGHTBLUE);
    EXPECT_TRUE(before == k.framebuffer().pixels);
    k.set_viewport(100, 100, 200, 200, true);
    k.flood_fill(-80, -80, LIGHTBLUE);  // (20, 20) on the screen, but outside the viewport
    EXPECT_TRUE(before == k.framebuffer().pixels);
}

TEST_F(KernelTest, FillIsClippedToTheViewport)
{
    k.set_viewport(100, 100, 200, 150, true);
    k.set_fill_style(SOLID_FILL, YELLOW);
    k.flood_fill(10, 10, WHITE);  // no border anywhere: the whole viewport
    const auto e = extent_of(k.framebuffer());
    EXPECT_EQ(e.left, 100);
    EXPECT_EQ(e.top, 100);
    EXPECT_EQ(e.right, 200);
    EXPECT_EQ(e.bottom, 150);
    // Both corners belong to the viewport: 200 - 100 + 1 columns by 150 - 100 + 1 rows.
    EXPECT_EQ(e.count, 101 * 51);
}

TEST_F(KernelTest, FillStylesAbove11AreRefusedAndTheOldOneStays)
{
    k.set_fill_style(CLOSE_DOT_FILL, LIGHTGREEN);
    ASSERT_EQ(k.result(), grOk);
    for (const int pattern : {static_cast<int>(USER_FILL), 13, 100, -1}) {
        k.set_fill_style(pattern, RED);
        // Reading the code also clears it, so each turn, and the loop of accepted styles below,
        // starts from grOk.
        EXPECT_EQ(k.result(), grError) << pattern;
        EXPECT_EQ(k.fill_pattern(), CLOSE_DOT_FILL);
        EXPECT_EQ(k.fill_colour(), LIGHTGREEN);
    }
    for (int pattern = EMPTY_FILL; pattern <= CLOSE_DOT_FILL; ++pattern) {
        k.set_fill_style(pattern, RED);
        EXPECT_EQ(k.result(), grOk) << pattern;
        EXPECT_EQ(k.fill_pattern(), pattern);
    }
}

}  // namespace
