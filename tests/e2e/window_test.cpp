#include <thread>

#include "e2e.h"

namespace e2e {
namespace {

// Under a window manager, which full screen needs, on a 1600x1200 desktop.
class Window : public GameTest {
protected:
    bool with_window_manager() const override { return true; }
    std::pair<int, int> screen_size() const override { return {1600, 1200}; }

    // Waits until the window is `width` x `height` and shows the title, unscrambled, at
    // `scale` in the middle, its pixels whole blocks and the bars around it black.
    void expect_title_at(int width, int height, int scale)
    {
        const auto title = title_screen();
        std::string last;
        const auto shown = game().wait_for(
            "the title at " + std::to_string(width) + "x" + std::to_string(height), [&](const Screen& s) {
                last = s.differences(*title, kWholeScreen, kTitleAnimation);
                return s.window_width() == width && s.window_height() == height && last.empty();
            });
        ASSERT_TRUE(shown) << last;
        EXPECT_EQ(shown->scale(), scale);
        std::string why;
        EXPECT_TRUE(shown->crisp(why)) << why;
    }
};

TEST_F(Window, KeepsAWholeMultipleCentredWhenResizedAndAltEnterNeverReachesTheGame)
{
    expect_title_at(1280, 960, 2);

    // Alt+Enter: the whole desktop, the picture at twice the size in the middle; and the
    // title goes on, as it would not after a key.
    game().keys({"alt+Return"});
    expect_title_at(1600, 1200, 2);
    std::this_thread::sleep_for(1500ms);  // longer than a sweep of the rings
    expect_title_at(1600, 1200, 2);
    game().keys({"alt+Return"});
    expect_title_at(1280, 960, 2);

    game().resize(1500, 1100);
    expect_title_at(1500, 1100, 2);
    game().resize(1100, 700);
    expect_title_at(1100, 700, 1);

    // A key the game does see: the board screen.
    game().keys({"space"});
    EXPECT_TRUE(wait_for_picture("the board screen", *board_screen({}), kWholeScreen, {kGridArea, kTurnArea}));
}

// 1280x960 would fill a 1280x1024 desktop, but not with the window manager's frame.
class FramedWindow : public Window {
protected:
    std::pair<int, int> screen_size() const override { return {1280, 1024}; }
};

TEST_F(FramedWindow, OpensAtTheLargestMultipleThatFitsWithItsFrame) { expect_title_at(640, 480, 1); }

// With no window manager at all, full screen is nobody's to grant: the window covers the
// display itself, and the picture stays whole, in the middle and a whole multiple, there
// and back.
class BareWindow : public Window {
protected:
    bool with_window_manager() const override { return false; }
};

TEST_F(BareWindow, AltEnterWithoutAWindowManagerKeepsThePictureWholeAndCentred)
{
    expect_title_at(1280, 960, 2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        game().keys({"alt+Return"});
        expect_title_at(1600, 1200, 2);
        game().keys({"alt+Return"});
        expect_title_at(1280, 960, 2);
    }
    game().keys({"space"});
    EXPECT_TRUE(wait_for_picture("the board screen", *board_screen({}), kWholeScreen, {kGridArea, kTurnArea}));
}

}  // namespace
}  // namespace e2e
