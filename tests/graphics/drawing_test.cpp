/*
 * Drives the drawing kernel through its calls and checks the 640 by 480 framebuffer pixel by
 * pixel. The fixture gives each test its own kernel; at() reads by screen coordinates while the
 * kernel's calls count from the viewport's corner, and extent_of() and picture() boil the screen
 * down to a box with a count, or to text. Several expectations rest on a new kernel drawing in
 * colour 15 on a black screen. The last two tests also use take_changes(), which must be called
 * just before the step under test so that earlier marks do not count.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/graphics.h"

namespace {

using graphics_test::extent_of;
using graphics_test::KernelTest;
using graphics_test::picture;

// The kept colour is the argument modulo 256, the shown one is that modulo 16: -17 is kept as 239,
// which is 14 * 16 + 15, and shows as 15; 0x1234 is kept as 0x34, which is 52, and shows as 4.
TEST_F(KernelTest, ColourKeepsTheLowByteAndShowsItModulo16)
{
    struct Case {
        int set, kept, shown;
    };
    const Case cases[] = {
        {0, 0, 0},   {15, 15, 15},  {16, 16, 0},   {31, 31, 15},   {255, 255, 15},
        {256, 0, 0}, {-1, 255, 15}, {-16, 240, 0}, {-17, 239, 15}, {0x1234, 0x34, 4},
    };
    for (const auto& c : cases) {
        k.set_colour(c.set);
        EXPECT_EQ(k.colour(), c.kept) << c.set;
        // A line whose ends meet sets one pixel in the current colour, while put_pixel below is
        // handed its colour, so both ways are held to the same result. The two pixels are reused,
        // so the 0 shown for 16 has to overwrite the 15 of the case before it.
        k.line(5, 5, 5, 5);
        EXPECT_EQ(at(5, 5), c.shown) << c.set;
        k.put_pixel(6, 6, c.set);
        EXPECT_EQ(at(6, 6), c.shown) << c.set;
    }
}

TEST_F(KernelTest, ViewportMakesDrawingRelativeAndClipsIt)
{
    // Both corners belong to the viewport, so relative coordinates run from 0 to 100 on each axis,
    // and (100, 100) lands on screen pixel (200, 150).
    k.set_viewport(100, 50, 200, 150, true);
    k.put_pixel(0, 0, 9);
    k.put_pixel(100, 100, 9);
    k.put_pixel(101, 0, 9);  // just right of the viewport
    k.put_pixel(-1, 10, 9);  // just left of it
    k.put_pixel(0, 101, 9);  // just below it
    EXPECT_EQ(at(100, 50), 9);
    EXPECT_EQ(at(200, 150), 9);
    // Reading is relative too: (0, 0) here is screen pixel (100, 50).
    EXPECT_EQ(k.get_pixel(0, 0), 9);
    EXPECT_EQ(extent_of(k.framebuffer()).count, 2);

    k.set_colour(4);
    // In screen terms this runs from x = 50 to x = 600 at y = 50 + 20 = 70, and only x = 100 to
    // 200 may remain.
    k.line(-50, 20, 500, 20);
    const auto e = extent_of(k.framebuffer());
    EXPECT_EQ(e.left, 100);
    EXPECT_EQ(e.right, 200);
    EXPECT_EQ(at(100, 70), 4);
    EXPECT_EQ(at(99, 70), 0);
    EXPECT_EQ(at(201, 70), 0);
}

TEST_F(KernelTest, ViewportWithoutClippingIsOnlyAnOrigin)
{
    k.set_viewport(100, 50, 200, 150, false);
    // Lands at (100 + 300, 50 + 300) = (400, 350), beyond the viewport's right and bottom edges,
    // and is drawn all the same.
    k.put_pixel(300, 300, 9);
    EXPECT_EQ(at(400, 350), 9);
    k.put_pixel(600, 0, 9);  // off the screen: nothing, and no harm
    EXPECT_EQ(extent_of(k.framebuffer()).count, 1);
}

TEST_F(KernelTest, ViewportOffTheScreenOrReversedIsRefusedAndTheOldOneStays)
{
    struct Case {
        int left, top, right, bottom;
    };
    // The first four each pass one screen limit by one pixel, the next two have an edge one before
    // its opposite, and the last lies wholly outside the screen.
    const Case refused[] = {
        {-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},      {0, 0, 10, 480},
        {10, 0, 9, 10},  {0, 10, 10, 9},  {700, 500, 800, 600},
    };
    // Set once, before the loop, so its edges have to outlast all the refusals and not just the
    // first.
    k.set_viewport(130, 230, 500, 400, true);
    ASSERT_EQ(k.result(), grOk);
    for (const auto& c : refused) {
        k.set_viewport(c.left, c.top, c.right, c.bottom, true);
        EXPECT_EQ(k.result(), grError) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        EXPECT_EQ(k.viewport().left, 130);
        EXPECT_EQ(k.viewport().top, 230);
        EXPECT_EQ(k.viewport().right, 500);
        EXPECT_EQ(k.viewport().bottom, 400);
    }
    k.set_viewport(7, 8, 7, 8, true);  // a single pixel is a viewport
    EXPECT_EQ(k.result(), grOk);
    k.set_viewport(0, 0, 639, 479, true);
    EXPECT_EQ(k.result(), grOk);
}

TEST_F(KernelTest, ClearViewportClearsItsEdgesAndNothingElse)
{
    paint_screen(7);
    k.set_viewport(130, 230, 500, 400, true);
    k.clear_viewport();
    // The four corners and an inner pixel are cleared; the next loop looks one pixel beyond the
    // edges and at the screen's own corners.
    for (const auto& [x, y] : {std::pair{130, 230}, {500, 230}, {130, 400}, {500, 400}, {300, 300}}) {
        EXPECT_EQ(at(x, y), 0) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{129, 230}, {501, 400}, {130, 229}, {500, 401}, {0, 0}, {639, 479}}) {
        EXPECT_EQ(at(x, y), 7) << x << "," << y;
    }
    // Counts the pixels that are no longer 7: 500 - 130 + 1 = 371 across and 400 - 230 + 1 = 171
    // down, since both edges are included.
    EXPECT_EQ(extent_of(k.framebuffer(), 7).count, 371 * 171);

    // The small viewport is still set, yet the whole screen has to go black.
    k.clear_device();
    EXPECT_TRUE(extent_of(k.framebuffer()).empty());
}

TEST_F(KernelTest, LinesSetEveryStepFromEndToEndTheSameEitherWay)
{
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {{0, 0, 5, 2},      {10, 10, 10, 10}, {3, 40, 90, 40},    {50, 5, 50, 90},
                          {100, 100, 20, 7}, {7, 300, 8, 250}, {600, 10, 300, 470}};
    for (const auto& c : cases) {
        k.clear_device();
        k.line(c.x1, c.y1, c.x2, c.y2);
        const auto forwards = k.framebuffer().pixels;
        const auto e = extent_of(k.framebuffer());
        // One pixel for each step along the longer axis, both ends included: (100,100) to (20,7)
        // spans 80 by 93 and so has 94 pixels.
        EXPECT_EQ(e.count, std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
        EXPECT_EQ(at(c.x1, c.y1), 15);
        EXPECT_EQ(at(c.x2, c.y2), 15);
        k.clear_device();
        k.line(c.x2, c.y2, c.x1, c.y1);
        EXPECT_TRUE(forwards == k.framebuffer().pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    k.clear_device();
    k.line(0, 0, 5, 2);
    // The height at x is 2x / 5 rounded to the nearest row: 0, 0.4, 0.8, 1.2, 1.6 and 2 give rows
    // 0, 0, 1, 1, 2, 2.
    EXPECT_EQ(picture(k.framebuffer(), 0, 0, 5, 2, 15), (std::vector<std::string>{"##....", "..##..", "....##"}));
}

TEST_F(KernelTest, AVeryLongLineIsClippedWithoutWalkingItsLength)
{
    // The ends are 4000000000 apart, more than a 32-bit int can hold, so their difference needs a
    // wider type.
    k.line(-2000000000, 240, 2000000000, 240);
    k.line(320, -2000000000, 320, 2000000000);
    const auto e = extent_of(k.framebuffer());
    // A full row and a full column, less one because they share the pixel (320, 240).
    EXPECT_EQ(e.count, 640 + 480 - 1);
    k.line(-2000000000, -2000000000, 2000000000, 2000000000);  // through (0,0)...(479,479)
    EXPECT_EQ(at(479, 479), 15);
    EXPECT_EQ(at(0, 0), 15);
}

TEST_F(KernelTest, RectangleIsItsFourSides)
{
    k.set_colour(13);
    k.rectangle(25, 20, 615, 445);
    const auto e = extent_of(k.framebuffer());
    EXPECT_EQ(e.left, 25);
    EXPECT_EQ(e.top, 20);
    EXPECT_EQ(e.right, 615);
    EXPECT_EQ(e.bottom, 445);
    // Top and bottom are 615 - 25 + 1 = 591 pixels each; the sides add 445 - 20 - 1 = 424 each,
    // their corners being counted already.
    EXPECT_EQ(e.count, 2 * 591 + 2 * 424);
    EXPECT_EQ(at(26, 21), 0);
}

TEST_F(KernelTest, CirclesOfTheStudsAndRings)
{
    k.set_colour(9);
    // Radius 4 reaches from 11 to 19 across and from 6 to 14 down, exactly the 9 by 9 window taken
    // below.
    k.circle(15, 10, 4);
    EXPECT_EQ(picture(k.framebuffer(), 11, 6, 19, 14, 9),
              (std::vector<std::string>{
                  "...###...",
                  ".##...##.",
                  ".#.....#.",
                  "#.......#",
                  "#.......#",
                  "#.......#",
                  ".#.....#.",
                  ".##...##.",
                  "...###...",
              }));
    k.clear_device();
    k.circle(320, 240, 8);
    const auto e = extent_of(k.framebuffer());
    EXPECT_EQ(e.left, 312);
    EXPECT_EQ(e.right, 328);
    EXPECT_EQ(e.top, 232);
    EXPECT_EQ(e.bottom, 248);
    k.clear_device();
    // Radius 0 is a circle of one pixel, not nothing.
    k.circle(100, 100, 0);
    EXPECT_EQ(extent_of(k.framebuffer()).count, 1);
}

TEST_F(KernelTest, CirclesOffTheScreenAreClipped)
{
    k.circle(630, 616, 8);  // a ring below the screen: nothing shows
    EXPECT_TRUE(extent_of(k.framebuffer()).empty());
    // The bottom would be at 484 and is cut at 479, but the rightmost point, 630 + 8 = 638, lies
    // on row 476 and still shows.
    k.circle(630, 476, 8);
    const auto e = extent_of(k.framebuffer());
    EXPECT_EQ(e.bottom, 479);
    EXPECT_EQ(e.right, 638);
}

// A showing of the screen sends only the tiles the kernel marked, so every pixel a call
// changes must lie in a marked tile, whatever the viewport and clipping.
TEST_F(KernelTest, EveryDrawingCallMarksTheTilesOfThePixelsItChanged)
{
    auto& frame = k.framebuffer();
    // An entry that needs a viewport or a text style sets it itself, because the kernel is reset
    // before each entry.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"clear_device", [&] { k.clear_device(); }},
        {"clear_viewport", [&] { k.set_viewport(130, 230, 500, 430, true), k.clear_viewport(); }},
        {"put_pixel", [&] { k.put_pixel(17, 1, 2); }},
        {"line", [&] { k.line(1, 1, 90, 300); }},
        {"rectangle", [&] { k.rectangle(15, 15, 632, 400); }},
        {"circle", [&] { k.circle(50, 50, 40); }},
        {"circle, clipped", [&] { k.set_viewport(100, 100, 200, 200, true), k.circle(0, 0, 60); }},
        {"flood_fill", [&] { k.rectangle(100, 100, 140, 130), k.flood_fill(120, 120, 15); }},
        {"out_text_xy", [&] { k.out_text_xy(100, 100, "A quick fox"); }},
        {"out_text_xy, stroked", [&] { k.set_text_style(8, 0, 4), k.out_text_xy(180, 100, "Q I T"); }},
        {"draw_console_cell", [&] { k.draw_console_cell(312, 288, 'A', 7, 0); }},
    };
    for (const auto& [name, call] : calls) {
        k.reset();
        // Painted in a colour other than black, since clearing a black screen would change no
        // pixel and prove nothing about the marks.
        paint_screen(1);
        // Drops the marks left by the painting; with them still there, a call that marked nothing
        // would pass.
        frame.take_changes();
        const auto before = frame.pixels;
        call();
        const platform::FrameChanges marked = frame.take_changes();
        EXPECT_TRUE(marked.any()) << name;
        int unmarked = 0;
        for (int y = 0; y < platform::Framebuffer::height; ++y) {
            for (int x = 0; x < platform::Framebuffer::width; ++x) {
                const auto n = static_cast<std::size_t>(y * platform::Framebuffer::width + x);
                // Tiles are 16 pixels square, so pixel (17, 1) belongs to tile (1, 0). A marked
                // tile without a changed pixel is allowed; the reverse is not.
                if (before[n] != frame.pixels[n] && !marked.contains(x / 16, y / 16)) {
                    ++unmarked;
                }
            }
        }
        EXPECT_EQ(unmarked, 0) << name;
    }
}

// A clear leaves alone the tiles the kernel knows are black already; whatever was
// drawn before, in any colour and by any call, the cleared viewport is black, the rest
// of the screen is as it was, and every pixel it changed is in a marked tile.
TEST_F(KernelTest, ClearingAViewportAgainAndAgainBlanksItWhateverWasDrawn)
{
    std::mt19937 random(11);
    // Both bounds can come up: number(0, 2) gives 0, 1 or 2. high must not be below low, or the
    // modulus goes wrong.
    auto number = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    auto& frame = k.framebuffer();
    k.clear_device();
    for (int round = 0; round < 300; ++round) {
        // The round before left a random viewport, which would shift and clip this round's
        // drawing.
        k.set_viewport(0, 0, 639, 479, true);
        // About one round in three draws in black, so a tile can be drawn on and still hold
        // nothing to clear.
        k.set_colour(number(0, 2) == 0 ? 0 : number(1, 15));
        switch (number(0, 4)) {
        case 0: k.put_pixel(number(0, 639), number(0, 479), k.colour()); break;
        case 1: k.line(number(0, 639), number(0, 479), number(0, 639), number(0, 479)); break;
        case 2: k.out_text_xy(number(-20, 630), number(-5, 475), "please again"); break;
        // Cells are 8 by 16 pixels, so columns 0 to 79 and rows 0 to 29 fill the screen.
        case 3: k.draw_console_cell(8 * number(0, 79), 16 * number(0, 29), '7', number(0, 15), number(0, 1)); break;
        default: k.circle(number(0, 639), number(0, 479), number(1, 40)); break;
        }
        const int left = number(0, 639), top = number(0, 479);
        // The right and bottom edges are picked from left and top upwards, so the viewport is
        // never reversed but may be a single pixel.
        k.set_viewport(left, top, number(left, 639), number(top, 479), true);
        const platform::ViewPort v = k.viewport();
        frame.take_changes();
        const auto before = frame.pixels;
        k.clear_viewport();
        const platform::FrameChanges marked = frame.take_changes();
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const auto n = static_cast<std::size_t>(y * 640 + x);
                const bool inside = x >= v.left && x <= v.right && y >= v.top && y <= v.bottom;
                // Each comparison adds 1 when it fails: inside, a pixel must be 0; outside, it
                // must be what it was before the clear.
                wrong += inside ? frame.pixels[n] != 0 : frame.pixels[n] != before[n];
                wrong += before[n] != frame.pixels[n] && !marked.contains(x / 16, y / 16);
            }
        }
        // Stops at the first bad round, because the later ones draw on the same screen.
        ASSERT_EQ(wrong, 0) << "round " << round << ": viewport " << v.left << "," << v.top << " " << v.right << ","
                            << v.bottom;
    }
}

}  // namespace
