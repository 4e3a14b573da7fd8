// The board screen: the frame with its studs, the heading lines and the empty grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine_test.h"
#include "match/board.h"
#include "platform/graphics.h"
#include "screens/board_screen.h"

namespace {

using Point = std::pair<int, int>;

// The stud centres as the frame is laid out: every 13 px along the top and bottom
// while below 620, down the sides while below 420.
std::vector<Point> stud_centres()
{
    std::vector<Point> centres;
    for (int k = 0; k < 620; k += 13) {
        centres.push_back({k + 15, 10});
        centres.push_back({k + 15, 455});
        if (k < 420) {
            centres.push_back({15, k + 25});
            centres.push_back({625, k + 25});
        }
    }
    return centres;
}

class BoardScreen : public test_support::MachineTest {
protected:
    void SetUp() override { start_graphics(); }

    // Every 11x11 square outlined in light blue, by its top left corner.
    std::set<Point> outlined_squares()
    {
        std::set<Point> found;
        auto blue = [&](int x, int y) { return pixel(x, y) == LIGHTBLUE; };
        for (int y = 0; y + 10 < 480; ++y)
            for (int x = 0; x + 10 < 640; ++x) {
                if (!blue(x, y))
                    continue;
                bool closed = true;
                for (int d = 0; d <= 10 && closed; ++d)
                    closed = blue(x + d, y) && blue(x + d, y + 10) && blue(x, y + d) && blue(x + 10, y + d);
                if (closed)
                    found.insert({x, y});
            }
        return found;
    }

    bool on_frame(int x, int y)
    {
        return ((x == 25 || x == 615) && y >= 20 && y <= 445) || ((y == 20 || y == 445) && x >= 25 && x <= 615);
    }

    // The pixels of the frame that are not where the frame puts them: light magenta off
    // the rectangle, light blue outside every stud's square, light green outside every
    // stud's circle, any other colour at all.
    std::vector<std::string> strays()
    {
        std::vector<std::string> wrong;
        const auto centres = stud_centres();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int c = pixel(x, y);
                if (c == BLACK)
                    continue;
                bool ok = false;
                if (c == LIGHTMAGENTA)
                    ok = on_frame(x, y);
                for (const auto& [cx, cy] : centres) {
                    const int dx = x - cx, dy = y - cy;
                    if (c == LIGHTBLUE && std::abs(dx) <= 5 && std::abs(dy) <= 5)
                        ok = true;
                    if (c == LIGHTGREEN && dx * dx + dy * dy < 16)
                        ok = true;
                }
                if (!ok)
                    wrong.push_back("colour " + std::to_string(c) + " at (" + std::to_string(x) + ", " +
                                    std::to_string(y) + ")");
            }
        return wrong;
    }

    void expect_frame_alone()
    {
        EXPECT_EQ(count(LIGHTMAGENTA), 2u * 591 + 2u * 426 - 4);
        EXPECT_EQ(count(LIGHTMAGENTA, 25, 20, 615, 20), 591u);
        EXPECT_EQ(count(LIGHTMAGENTA, 25, 445, 615, 445), 591u);
        EXPECT_EQ(count(LIGHTMAGENTA, 25, 20, 25, 445), 426u);
        EXPECT_EQ(count(LIGHTMAGENTA, 615, 20, 615, 445), 426u);
        const auto wrong = strays();
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " stray pixels, the first " << wrong.front();
    }
};

TEST_F(BoardScreen, TheFrameHas162StudsWhereTheyBelong)
{
    Boundary();

    const auto centres = stud_centres();
    ASSERT_EQ(centres.size(), 162u);
    std::set<Point> expected;
    for (const auto& [cx, cy] : centres)
        expected.insert({cx - 5, cy - 5});
    const auto found = outlined_squares();
    EXPECT_EQ(found, expected);

    auto along = [&](auto pred) { return std::count_if(found.begin(), found.end(), pred); };
    EXPECT_EQ(along([](const Point& s) { return s.second == 5; }), 48);
    EXPECT_EQ(along([](const Point& s) { return s.second == 450; }), 48);
    EXPECT_EQ(along([](const Point& s) { return s.first == 10 && s.second >= 20 && s.second < 450; }), 33);
    EXPECT_EQ(along([](const Point& s) { return s.first == 620 && s.second >= 20 && s.second < 450; }), 33);
    // The last of the top row reaches one pixel past the right column's squares; the
    // lowest side studs end above the bottom row.
    EXPECT_TRUE(found.count({621, 5}));
    EXPECT_TRUE(found.count({621, 450}));
    EXPECT_TRUE(found.count({620, 436}));
    EXPECT_TRUE(found.count({10, 436}));

    // Each stud: a light blue ring round its centre and close dots inside it.
    for (const auto& [cx, cy] : centres) {
        SCOPED_TRACE("stud at " + std::to_string(cx) + ", " + std::to_string(cy));
        EXPECT_EQ(pixel(cx - 4, cy), LIGHTBLUE);
        EXPECT_EQ(pixel(cx + 4, cy), LIGHTBLUE);
        EXPECT_EQ(pixel(cx, cy - 4), LIGHTBLUE);
        EXPECT_EQ(pixel(cx, cy + 4), LIGHTBLUE);
        const std::size_t dots = count(LIGHTGREEN, cx - 3, cy - 3, cx + 3, cy + 3);
        EXPECT_GT(dots, 0u);
        EXPECT_LT(dots, 25u);  // dots, not a solid fill
    }

    expect_frame_alone();
    EXPECT_EQ(getcolor(), LIGHTBLUE);
}

TEST_F(BoardScreen, BoundaryOnADirtyScreenGivesTheSameFrame)
{
    Boundary();
    const platform::Framebuffer clean = framebuffer();

    // Lines of every colour over the whole screen, light blue ones through the studs
    // that would stop a fill, and a solid fill over part of it.
    for (int y = 0; y < 480; y += 3) {
        setcolor(y % 16);
        line(0, y, 639, 479 - y);
    }
    setcolor(LIGHTBLUE);
    for (int x = 0; x < 640; x += 7)
        line(x, 0, x, 479);
    setfillstyle(SOLID_FILL, RED);
    setcolor(WHITE);
    rectangle(100, 100, 300, 300);
    floodfill(200, 200, WHITE);
    ShowBoard();

    Boundary();
    EXPECT_TRUE(framebuffer().pixels == clean.pixels);
    expect_frame_alone();
}

TEST_F(BoardScreen, HeadingLinesAndTheEmptyGrid)
{
    std::vector<platform::TextDrawn> drawn;
    kernel().on_text = [&](const platform::TextDrawn& t) { drawn.push_back(t); };
    ShowBoard();

    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "TIC TAC TOE Game.........");
    EXPECT_EQ(drawn[0].x, 200);
    EXPECT_EQ(drawn[0].y, 50);
    EXPECT_EQ(drawn[1].text, "You have to play against computer.");
    EXPECT_EQ(drawn[1].x, 200);
    EXPECT_EQ(drawn[1].y, 70);
    for (const auto& t : drawn) {
        EXPECT_EQ(t.colour, YELLOW);
        EXPECT_EQ(t.font, DEFAULT_FONT);
        EXPECT_EQ(t.size, 1);
    }
    // In the 8x8 font: the text's cells from its top left corner, and nowhere else.
    const std::size_t first = count(YELLOW, 200, 50, 200 + 8 * 25 - 1, 57);
    const std::size_t second = count(YELLOW, 200, 70, 200 + 8 * 34 - 1, 77);
    EXPECT_GT(first, 100u);
    EXPECT_GT(second, 150u);
    EXPECT_EQ(count(YELLOW), first + second);

    // Four lines each way, from (270, 120) to (360, 210), 30 px apart.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(count(LIGHTGREEN, 270 + 30 * k, 120, 270 + 30 * k, 210), 91u) << "vertical " << k;
        EXPECT_EQ(count(LIGHTGREEN, 270, 120 + 30 * k, 360, 120 + 30 * k), 91u) << "horizontal " << k;
    }
    // Inside the frame nothing else is light green, and the nine cells are empty.
    EXPECT_EQ(count(LIGHTGREEN, 26, 21, 614, 444), 4u * 91 * 2 - 16);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(lit(271 + 30 * c, 121 + 30 * r, 299 + 30 * c, 149 + 30 * r), 0u) << r << "," << c;
    EXPECT_EQ(lit(26, 21, 614, 444), count(YELLOW) + count(LIGHTGREEN, 26, 21, 614, 444));

    EXPECT_EQ(getcolor(), LIGHTGREEN);
}

}  // namespace
