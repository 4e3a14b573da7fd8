/*
 * Checks that a frame's record of drawing turns into the right rectangles to redraw, and that a
 * range of screen pixels maps to the right window pixels. The fixture draws into a Framebuffer,
 * takes its changes and passes them to changed_areas, whose results lie on a grid of 16x16 tiles.
 * Taking the changes also clears them, so each expectation covers just the drawing since the one
 * before it, and the order of the steps matters. The fixed cases are backed by a randomised one
 * that compares the areas with a copy of the earlier frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <tuple>

#include "platform/sdl/damage.h"
#include "platform/sdl/scaler.h"

namespace platform::sdl {

// GoogleTest finds this through the namespace of Rect, so it has to stay outside the unnamed
// namespace. A failure then reads like {272,224 64x32}.
void PrintTo(const Rect& r, std::ostream* out) { *out << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}"; }

namespace {

class ChangedAreas : public ::testing::Test {
protected:
    std::unique_ptr<Framebuffer> frame = std::make_unique<Framebuffer>();

    // The areas of what was drawn since the last call, in reading order.
    std::vector<Rect> areas()
    {
        // The sort makes the comparisons independent of the order in which changed_areas returns
        // its rectangles.
        std::vector<Rect> found = changed_areas(frame->take_changes());
        std::sort(found.begin(), found.end(),
                  [](const Rect& a, const Rect& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
        return found;
    }
};

TEST_F(ChangedAreas, NoneWhenNoPixelChanged)
{
    EXPECT_TRUE(areas().empty());
    frame->set(100, 100, 0);  // the colour it has
    EXPECT_TRUE(areas().empty());
}

TEST_F(ChangedAreas, APixelIsItsTileEvenInTheCorners)
{
    // Pixel 639,479 is in tile column 39 and row 29, so its tile starts at 624,464 and ends
    // exactly at the screen's corner.
    frame->set(0, 0, 1);
    EXPECT_EQ(areas(), (std::vector<Rect>{{0, 0, 16, 16}}));
    frame->set(639, 479, 1);
    EXPECT_EQ(areas(), (std::vector<Rect>{{624, 464, 16, 16}}));
}

TEST_F(ChangedAreas, NeighbouringTilesJoinAndSeparatePlacesStayApart)
{
    // A word in the middle (three tiles wide, two high) and a ring at the right edge.
    for (int x = 280; x < 328; x += 5)
        for (int y = 230; y < 250; y += 3)
            frame->set(x, y, 15);
    // 630,235 falls in the tile at 624,224. It shares a tile row with the word, but the untouched
    // tiles between them keep it a separate area.
    frame->set(630, 235, 9);
    EXPECT_EQ(areas(), (std::vector<Rect>{{272, 224, 64, 32}, {624, 224, 16, 16}}));
}

TEST_F(ChangedAreas, AFilledRectangleMarksTheTilesItSpans)
{
    // Both corners are inclusive: x 15 to 16 touches two tiles. Rows 40 and 41 both lie in the
    // tile row from 32 to 47, so the two fills give one strip.
    frame->fill_rect(15, 40, 16, 40, 3);
    frame->fill_rect(0, 41, 639, 41, 3);
    EXPECT_EQ(areas(), (std::vector<Rect>{{0, 32, 640, 16}}));
    frame->fill_rect(100, 479, 100, 479, 3);
    EXPECT_EQ(areas(), (std::vector<Rect>{{96, 464, 16, 16}}));
    frame->fill_rect(0, 0, 639, 479, 3);
    // Called just to throw away the full-screen change before the next fill.
    areas();
    frame->fill_rect(130, 230, 500, 430, 0);
    // 130 rounds down to 128, and 500 lies in the tile ending at 511, giving width 384. Likewise
    // 230 to 430 becomes 224 to 431, height 208.
    EXPECT_EQ(areas(), (std::vector<Rect>{{128, 224, 384, 208}}));
    // Black again: only the tiles it cuts through are written, the ones it covers
    // whole are known to be black.
    frame->fill_rect(130, 230, 500, 430, 0);
    EXPECT_EQ(areas(),
              (std::vector<Rect>{{128, 224, 384, 16}, {128, 240, 16, 176}, {496, 240, 16, 176}, {128, 416, 384, 16}}));
    // These corners lie on tile edges, so the border tiles are now covered whole too and the next
    // fill finds nothing to write.
    frame->fill_rect(128, 224, 511, 431, 0);
    areas();
    frame->fill_rect(130, 230, 500, 430, 0);
    EXPECT_TRUE(areas().empty()) << "all of it black already";
    frame->fill(0);
    EXPECT_EQ(areas(), (std::vector<Rect>{{0, 0, 640, 480}}));
}

TEST_F(ChangedAreas, CoverEveryChangeAndOnlyChangedTiles)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const Framebuffer before = *frame;
        for (int n = 0; n < 40; ++n)
            frame->set(static_cast<int>(random() % 640), static_cast<int>(random() % 480),
                       static_cast<std::uint8_t>(random() % 16));
        const std::vector<Rect> found = areas();
        // Counts the areas holding a pixel. Exactly one is wanted: 0 is a missed change, 2 an
        // overlap that would be drawn twice.
        auto covered = [&](int x, int y) {
            int times = 0;
            for (const Rect& r : found)
                times += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            return times;
        };
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (frame->at(x, y) != before.at(x, y)) {
                    ASSERT_EQ(covered(x, y), 1) << x << "," << y;
                }
        // Every tile of every area holds a change.
        for (const Rect& r : found)
            for (int ty = r.y; ty < r.y + r.h; ty += 16)
                for (int tx = r.x; tx < r.x + r.w; tx += 16) {
                    // One differing pixel among the tile's 256 is enough. This catches areas that
                    // are joined too generously.
                    bool changed = false;
                    for (int y = ty; y < ty + 16; ++y)
                        for (int x = tx; x < tx + 16; ++x)
                            changed = changed || frame->at(x, y) != before.at(x, y);
                    EXPECT_TRUE(changed) << "tile " << tx << "," << ty;
                }
    }
}

TEST(ScaledSpan, CoversTheWindowPixelsThatShowTheRange)
{
    struct Case {
        int first, last, screen, scaled;
        Span span;
    };
    for (const Case c : {
             // Ranges are half-open: screen pixels 16 to 31 at twice the size fill window pixels
             // 32 to 63, written {32, 64}.
             Case{0, 640, 640, 1280, {0, 1280}},
             Case{16, 32, 640, 1280, {32, 64}},
             Case{5, 6, 640, 1920, {15, 18}},
             Case{0, 2, 640, 320, {0, 1}},  // shrunk: window pixel 0 shows screen pixel 0
             Case{1, 2, 640, 320, {1, 1}},  // and no window pixel shows pixel 1
             Case{624, 640, 640, 320, {312, 320}},
         }) {
        const Span span = scaled_span(c.first, c.last, c.screen, c.scaled);
        EXPECT_EQ(span.begin, c.span.begin) << c.first << "-" << c.last << " to " << c.scaled;
        EXPECT_EQ(span.end, c.span.end) << c.first << "-" << c.last << " to " << c.scaled;
    }
}

}  // namespace
}  // namespace platform::sdl
