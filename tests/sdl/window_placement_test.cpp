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

// Starts from default settings and lets the lambda change just the fields a case is about, so each
// case stays one expression in the table.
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
    // A Placement is written as display, rectangle, centred, fitted; a row that leaves out the
    // last flag expects its default. Sizes are multiples of 640x480 centred in the usable part: in
    // 1920x1040 the height allows 2, so 1280x960 opens at ((1920-1280)/2, (1040-960)/2) = (320,
    // 40). On a 320x200 display not even 1 fits, and centring 640x480 gives the negative corner
    // (-160, -140).
    const Case cases[] = {
        {"Fit: the largest multiple the usable part holds", {}, kTwo, {0, {320, 40, 1280, 960}, true}},
        {"A scale", with([](Settings& s) { s.scale = 1; }), kTwo, {0, {640, 280, 640, 480}, true}},
        {"A scale larger than the display: the largest that fits",
         with([](Settings& s) { s.scale = 3; }),
         kTwo,
         {0, {320, 40, 1280, 960}, true, true}},
        {"A scale far larger", with([](Settings& s) { s.scale = 32; }), kTwo, {0, {320, 40, 1280, 960}, true, true}},
        {"A size larger than the display: its usable part",
         with([](Settings& s) {
             s.window_size = Settings::Size{20000, 20000};
         }),
         kTwo,
         {0, {0, 0, 1920, 1040}, true, true}},
        {"A size too wide only",
         with([](Settings& s) {
             // Each side is limited by itself: 4000 becomes 1920, while 700 is kept and centred at
             // (1040-700)/2 = 170.
             s.window_size = Settings::Size{4000, 700};
         }),
         kTwo,
         {0, {0, 170, 1920, 700}, true, true}},
        {"A size that just fits",
         with([](Settings& s) {
             // Equal to the usable part is not too large, so nothing counts as fitted.
             s.window_size = Settings::Size{1920, 1040};
         }),
         kTwo,
         {0, {0, 0, 1920, 1040}, true, false}},
        {"Too large for the second display",
         with([](Settings& s) {
             // Scale 3 would be 1920x1440; the second display holds 2, and x starts from that
             // display's own left edge, 1920.
             s.display = 1;
             s.scale = 3;
         }),
         kTwo,
         {1, {1920, 32, 1280, 960}, true, true}},
        {"Too large at a remembered place: fitted, kept there",
         with([](Settings& s) {
             // The size shrinks to the usable part but the place stays, so the window reaches 10
             // pixels past the right edge (10+1920).
             s.window_size = Settings::Size{3000, 3000};
             s.window_position = Settings::Position{10, 20};
         }),
         kTwo,
         {0, {10, 20, 1920, 1040}, false, true}},
        {"A display smaller than the game: the game's own size",
         with([](Settings& s) { s.scale = 2; }),
         {{{0, 0, 320, 200}, {0, 0, 320, 200}}},
         {0, {-160, -140, 640, 480}, true, true}},
        {"Fit on a display smaller than the game",
         {},
         {{{0, 0, 320, 200}, {0, 0, 320, 200}}},
         {0, {-160, -140, 640, 480}, true, false}},
        {"The second display", with([](Settings& s) { s.display = 1; }), kTwo, {1, {1920, 32, 1280, 960}, true}},
        {"A display that is gone", with([](Settings& s) { s.display = 2; }), kTwo, {0, {320, 40, 1280, 960}, true}},
        {"A remembered size",
         with([](Settings& s) {
             s.window_size = Settings::Size{1000, 700};
         }),
         kTwo,
         {0, {460, 170, 1000, 700}, true}},
        {"A remembered place on the second display",
         with([](Settings& s) {
             // Positions are desktop coordinates: 2000 lies on the second display, yet the
             // expected display number stays 0.
             s.window_size = Settings::Size{800, 600};
             s.window_position = Settings::Position{2000, 100};
         }),
         kTwo,
         {0, {2000, 100, 800, 600}, false}},
        {"Half off the desktop is still seen",
         with([](Settings& s) {
             // A window of 1280x960 here still has 680x560 pixels on the first display, enough to
             // keep the place.
             s.window_position = Settings::Position{-600, -400};
         }),
         kTwo,
         {0, {-600, -400, 1280, 960}, false}},
        {"On a display that was unplugged: centred on the first",
         with([](Settings& s) {
             s.display = 1;
             s.scale = 1;
             s.window_position = Settings::Position{2500, 300};
         }),
         {kTwo[0]},
         {0, {640, 280, 640, 480}, true}},
        {"Only a sliver in sight",
         with([](Settings& s) {
             // Only 20x20 pixels would lie on the display, and none in its usable part, which ends
             // at 1040, so the place is dropped and the window centred.
             s.scale = 1;
             s.window_position = Settings::Position{1900, 1060};
         }),
         {kTwo[0]},
         {0, {640, 280, 640, 480}, true}},
        {"No display known", {}, {}, {0, {0, 0, 640, 480}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placement placed = place_window(c.settings, c.displays);
        EXPECT_EQ(placed.display, c.expected.display);
        EXPECT_EQ(placed.inside, c.expected.inside);
        EXPECT_EQ(placed.centred, c.expected.centred);
        // Checked apart from the rectangle, since the same 1280x960 can come from fit (not fitted)
        // or from a scale that had to be cut down (fitted).
        EXPECT_EQ(placed.fitted, c.expected.fitted);
    }
}

TEST(FittedNote, SaysWhatWasAskedAndWhatOpens)
{
    // The note quotes the display's whole size, 1080 high, even where the window opens at the
    // usable height of 1040.
    const Rect display{0, 0, 1920, 1080};
    EXPECT_EQ(fitted_note(with([](Settings& s) { s.scale = 32; }), display, 1280, 960),
              "scale 32 is larger than the display (1920x1080); the window opens at 1280x960");
    EXPECT_EQ(fitted_note(with([](Settings& s) {
                              s.window_size = Settings::Size{20000, 20000};
                          }),
                          display, 1920, 1040),
              "window size 20000x20000 is larger than the display (1920x1080); the window opens at 1920x1040");
}

}  // namespace
}  // namespace platform::sdl
