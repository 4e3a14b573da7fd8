/*
 * Checks the arithmetic that places the 640x480 screen in a window: the scale a new window gets,
 * where the picture sits inside a given area, and which window pixels show a range of screen
 * pixels. Everything is computed from plain numbers, so no window is opened.
 */
#include <gtest/gtest.h>

#include "platform/present/scaler.h"
#include "platform/present/scaling.h"

namespace platform::sdl {
namespace {

TEST(WindowScale, IsTheLargestWholeMultipleThatFits)
{
    struct Case {
        int w, h, scale;
    };
    // The smaller of the two whole quotients decides, and never less than 1: 1366x768 has room for
    // 2 across but only 1 down.
    for (const Case c : {
             Case{1920, 1080, 2},  // 1440 would not fit the height
             Case{1920, 1053, 2},  // a panel takes some of it
             Case{1366, 768, 1},
             Case{1280, 960, 2},  // exactly
             Case{1279, 960, 1},
             Case{2560, 1440, 3},
             Case{3840, 2160, 4},
             Case{640, 480, 1},
             Case{320, 200, 1},  // too small: still a window, at 1x
             Case{0, 0, 1},
         }) {
        EXPECT_EQ(window_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
    }
}

TEST(ScreenRect, IsAWholeMultipleCentredWithBlackBars)
{
    struct Case {
        int w, h;
        Rect rect;
    };
    // The space left over is halved, rounding down. At 1279x959 the bars are 639 and 479 in total,
    // so the picture starts at 319,239 and the odd pixel goes to the right and the bottom.
    for (const Case c : {
             Case{640, 480, {0, 0, 640, 480}},
             Case{1280, 960, {0, 0, 1280, 960}},
             Case{1920, 1080, {320, 60, 1280, 960}},  // full screen on a common desktop
             Case{1300, 1000, {10, 20, 1280, 960}},
             Case{2000, 900, {680, 210, 640, 480}},  // the height decides
             Case{1279, 959, {319, 239, 640, 480}},
             Case{1281, 959, {320, 239, 640, 480}},
         }) {
        EXPECT_EQ(screen_rect(c.w, c.h), c.rect) << c.w << "x" << c.h;
    }
}

TEST(ScreenRect, ShrinksToFitKeepingItsShapeWhenTheAreaIsTooSmall)
{
    // The tighter side sets the size: 320 wide allows 240 high, with 120 above. 300 high allows
    // 400 wide, with 100 to the left. An area without width gives an empty rectangle.
    EXPECT_EQ(screen_rect(320, 480), (Rect{0, 120, 320, 240}));
    EXPECT_EQ(screen_rect(600, 300), (Rect{100, 0, 400, 300}));
    EXPECT_EQ(screen_rect(0, 480), Rect{});
}

TEST(ScaledSpan, CoversTheWindowPixelsThatShowTheRange)
{
    struct Case {
        int first, last, screen, scaled;
        Span span;
    };
    for (const Case c : {
             Case{0, 640, 640, 1280, {0, 1280}},
             Case{16, 32, 640, 1280, {32, 64}},
             Case{5, 6, 640, 1920, {15, 18}},
             Case{0, 2, 640, 320, {0, 1}},  // shrunk: window pixel 0 shows screen pixel 0
             Case{1, 2, 640, 320, {1, 1}},  // and no window pixel shows pixel 1
             Case{624, 640, 640, 320, {312, 320}},
         }) {
        // Equal ends mean an empty span, as for pixel 1 at half size.
        const Span span = scaled_span(c.first, c.last, c.screen, c.scaled);
        EXPECT_EQ(span.begin, c.span.begin) << c.first << "-" << c.last << " to " << c.scaled;
        EXPECT_EQ(span.end, c.span.end) << c.first << "-" << c.last << " to " << c.scaled;
    }
}

}  // namespace
}  // namespace platform::sdl
