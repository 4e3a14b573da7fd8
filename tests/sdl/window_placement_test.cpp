// Where the window opens, from the settings and the displays there are now.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/sdl/window_placement.h"

namespace platform::sdl {
namespace {

// Two displays side by side, the first with a panel of 40 pixels at the bottom.
const std::vector<DisplayArea> kTwo = {
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}},
};

Settings with(const std::function<void(Settings&)>& change)
{
    Settings s;
    change(s);
    return s;
}

TEST(PlaceWindow, FromTheSettingsAndTheDisplaysThereAreNow)
{
    struct Case {
        const char* name;
        Settings settings;
        std::vector<DisplayArea> displays;
        Placement expected;
    };
    const Case cases[] = {
        {"Fit: the largest multiple the usable part holds", {}, kTwo, {0, {320, 40, 1280, 960}, true}},
        {"A scale", with([](Settings& s) { s.scale = 1; }), kTwo, {0, {640, 280, 640, 480}, true}},
        {"A scale larger than the display", with([](Settings& s) { s.scale = 3; }), kTwo,
         {0, {0, -200, 1920, 1440}, true}},
        {"The second display", with([](Settings& s) { s.display = 1; }), kTwo, {1, {1920, 32, 1280, 960}, true}},
        {"A display that is gone", with([](Settings& s) { s.display = 2; }), kTwo, {0, {320, 40, 1280, 960}, true}},
        {"A remembered size", with([](Settings& s) { s.window_size = Settings::Size{1000, 700}; }), kTwo,
         {0, {460, 170, 1000, 700}, true}},
        {"A remembered place on the second display",
         with([](Settings& s) {
             s.window_size = Settings::Size{800, 600};
             s.window_position = Settings::Position{2000, 100};
         }),
         kTwo, {0, {2000, 100, 800, 600}, false}},
        {"Half off the desktop is still seen", with([](Settings& s) { s.window_position = Settings::Position{-600, -400}; }),
         kTwo, {0, {-600, -400, 1280, 960}, false}},
        {"On a display that was unplugged: centred on the first",
         with([](Settings& s) {
             s.display = 1;
             s.scale = 1;
             s.window_position = Settings::Position{2500, 300};
         }),
         {kTwo[0]}, {0, {640, 280, 640, 480}, true}},
        {"Only a sliver in sight", with([](Settings& s) {
             s.scale = 1;
             s.window_position = Settings::Position{1900, 1060};
         }),
         {kTwo[0]}, {0, {640, 280, 640, 480}, true}},
        {"No display known", {}, {}, {0, {0, 0, 640, 480}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placement placed = place_window(c.settings, c.displays);
        EXPECT_EQ(placed.display, c.expected.display);
        EXPECT_EQ(placed.inside, c.expected.inside);
        EXPECT_EQ(placed.centred, c.expected.centred);
    }
}

}  // namespace
}  // namespace platform::sdl
