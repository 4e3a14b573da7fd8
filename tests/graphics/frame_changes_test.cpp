// The changes a showing sends: exact boxes around what differs from the screen the last
// showing took, whatever was drawn and undone in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <tuple>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

// GoogleTest finds this by the namespace of Box, so it has to stay in platform and outside the
// unnamed namespace. A failed comparison then shows a box as {10,100 291x1} rather than as raw
// bytes.
void PrintTo(const Box& b, std::ostream* out)
{
    *out << "{" << b.left << "," << b.top << " " << b.width << "x" << b.height << "}";
}

namespace {

// The boxes in reading order.
std::vector<Box> boxes_of(const FrameChanges& changes)
{
    // Copied, so that the boxes can be sorted and outlive the changes they came from.
    std::vector<Box> boxes(changes.boxes().begin(), changes.boxes().end());
    // Sorting by top and then left lets a test list its boxes without depending on the order in
    // which they were found.
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
    return boxes;
}

// GoogleTest builds a new fixture for each test, so each starts with its own frame and no changes
// carried over from another.
class FrameChangesTest : public ::testing::Test {
protected:
    std::unique_ptr<Framebuffer> frame = std::make_unique<Framebuffer>();
};

// The corners given to fill_rect are both included, so 10 to 300 is 291 pixels wide and 5 to 470
// is 466 high. A shape that crosses many tiles must still come back as one box where its changes
// form a rectangle.
TEST_F(FrameChangesTest, BoxesHoldExactlyWhatChanged)
{
    struct Case {
        const char* what;
        std::function<void(Framebuffer&)> draw;
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        {"nothing", [](Framebuffer&) {}, {}},
        {"a pixel set to the colour it has", [](Framebuffer& f) { f.set(100, 100, 0); }, {}},
        {"a pixel", [](Framebuffer& f) { f.set(100, 100, 4); }, {{100, 100, 1, 1}}},
        {"a pixel in the last corner", [](Framebuffer& f) { f.set(639, 479, 4); }, {{639, 479, 1, 1}}},
        {"a line across many tiles", [](Framebuffer& f) { f.fill_rect(10, 100, 300, 100, 3); }, {{10, 100, 291, 1}}},
        {"a column down many tiles", [](Framebuffer& f) { f.fill_rect(20, 5, 20, 470, 3); }, {{20, 5, 1, 466}}},
        {"a filled rectangle", [](Framebuffer& f) { f.fill_rect(130, 230, 500, 430, 5); }, {{130, 230, 371, 201}}},
        {"two changes far apart",
         [](Framebuffer& f) { f.set(3, 4, 9), f.set(600, 400, 9); },
         {{3, 4, 1, 1}, {600, 400, 1, 1}}},
        {"a diagonal: the box of each tile it crosses",
         [](Framebuffer& f) {
             // Pixels 2 to 15 fall in the first tile and 16 to 29 in the next one down and to the
             // right, 14 each way in both. Those tiles meet only at a corner, and their boxes stay
             // apart.
             for (int n = 2; n < 30; ++n)
                 f.set(n, n, 2);
         },
         {{2, 2, 14, 14}, {16, 16, 14, 14}}},
        {"a change undone", [](Framebuffer& f) { f.set(50, 50, 7), f.set(50, 50, 0); }, {}},
        {"a word drawn and erased, and a pixel beside it",
         [](Framebuffer& f) {
             f.fill_rect(200, 200, 260, 210, 15);
             // The erased area reaches x = 260, inside the 16-pixel tile from 256 to 271 that also
             // holds the pixel at 262. The box has to shrink to that pixel, although more of the
             // tile was drawn on.
             f.fill_rect(200, 200, 260, 210, 0);
             f.set(262, 205, 1);
         },
         {{262, 205, 1, 1}}},
        {"the whole screen", [](Framebuffer& f) { f.fill(6); }, {{0, 0, 640, 480}}},
    };
    for (const Case& c : cases) {
        frame->fill(0);
        // Makes the black screen the one to compare with; otherwise the picture of the case before
        // would count as changed.
        frame->take_changes();
        c.draw(*frame);
        EXPECT_EQ(boxes_of(frame->take_changes()), c.boxes) << c.what;
        // Taking the changes makes the present screen the new reference, so a second take with no
        // drawing between finds nothing.
        EXPECT_FALSE(frame->take_changes().any()) << c.what << ": taken once";
    }
}

// The reference moves with each take. Once the 5 has been taken, going back to 0 is a change,
// though 0 is what the pixel held at first; the 5 set and undone between two takes is none.
TEST_F(FrameChangesTest, AChangeIsMeasuredFromTheLastTakenScreenNotFromTheStart)
{
    frame->set(10, 10, 5);
    EXPECT_EQ(boxes_of(frame->take_changes()), (std::vector<Box>{{10, 10, 1, 1}}));
    frame->set(10, 10, 0);  // back to what the screen had before that
    EXPECT_EQ(boxes_of(frame->take_changes()), (std::vector<Box>{{10, 10, 1, 1}}));
    frame->set(11, 10, 5);
    frame->set(11, 10, 0);
    EXPECT_FALSE(frame->take_changes().any());
}

// Random drawing in many small steps, the changes taken now and then: every pixel that
// differs from the screen taken last is in exactly one box, each box lies on the
// screen, and each of its four edges holds a pixel that changed.
TEST_F(FrameChangesTest, BoxesCoverEveryChangeOnceAndAreTight)
{
    std::mt19937 random(7);
    auto number = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    // The test's own copy of the screen last taken, here the one the frame starts with. It has to
    // follow each take, or changed() would compare with the wrong screen.
    Framebuffer::Pixels before = frame->pixels;
    for (int round = 0; round < 60; ++round) {
        // The count may be 0, so some rounds take the changes with nothing drawn.
        for (int n = number(0, 30); n > 0; --n) {
            if (number(0, 3) == 0) {
                const int left = number(0, 639), top = number(0, 479);
                // At most 81 by 41 pixels, cut at the screen's edge. With just four colours,
                // drawing often repeats a colour or puts an earlier one back, which must not count
                // as a change.
                frame->fill_rect(left, top, number(left, std::min(639, left + 80)),
                                 number(top, std::min(479, top + 40)), static_cast<std::uint8_t>(number(0, 3)));
            } else {
                frame->set(number(0, 639), number(0, 479), static_cast<std::uint8_t>(number(0, 3)));
            }
        }
        const std::vector<Box> boxes = boxes_of(frame->take_changes());
        const auto changed = [&](int x, int y) {
            return frame->pixels[Framebuffer::index(x, y)] != before[Framebuffer::index(x, y)];
        };
        std::vector<int> covered(before.size(), 0);
        for (const Box& b : boxes) {
            // Checked before the loops below, which use the box to index the screen; a failed
            // ASSERT leaves the test at once.
            ASSERT_TRUE(b.left >= 0 && b.top >= 0 && b.width > 0 && b.height > 0 && b.left + b.width <= 640 &&
                        b.top + b.height <= 480);
            bool left = false, right = false, top = false, bottom = false;
            for (int y = b.top; y < b.top + b.height; ++y)
                for (int x = b.left; x < b.left + b.width; ++x) {
                    ++covered[Framebuffer::index(x, y)];
                    // One changed pixel may settle two edges, as a corner does, or all four in a
                    // box of one pixel. An edge left false means that the box could be smaller.
                    if (changed(x, y)) {
                        left = left || x == b.left;
                        right = right || x == b.left + b.width - 1;
                        top = top || y == b.top;
                        bottom = bottom || y == b.top + b.height - 1;
                    }
                }
            EXPECT_TRUE(left && right && top && bottom) << "round " << round << ": a loose box";
        }
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int times = covered[Framebuffer::index(x, y)];
                // A changed pixel must lie in exactly one box. An unchanged one may lie in a box,
                // as between the ends of a diagonal, but not in two, so boxes never overlap.
                ASSERT_TRUE(changed(x, y) ? times == 1 : times <= 1)
                    << "round " << round << ": " << x << "," << y << " in " << times << " boxes";
            }
        before = frame->pixels;
    }
}

}  // namespace
}  // namespace platform
