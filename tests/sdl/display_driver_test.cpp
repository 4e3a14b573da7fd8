/*
 * Checks two decisions about SDL's video drivers: whether the driver in use counts as a real
 * display, and which drivers SDL should be told to try. Both functions work on plain names passed
 * in as arguments, so the tables run without opening a display or changing the environment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/display_driver.h"
#include "platform/sdl/video_drivers.h"

namespace platform::sdl {
namespace {

TEST(IsRealDisplay, MemoryOnlyDriversCountOnlyWhenAskedForByName)
{
    struct Case {
        const char* driver;
        const char* requested;
        bool real;
    };
    // Matching ignores case and compares whole entries of the comma-separated request, so
    // offscreenx does not ask for offscreen.
    for (const Case c : {
             Case{"x11", "", true},
             Case{"wayland", "", true},
             Case{"x11", "wayland,x11", true},
             Case{"offscreen", "", false},  // SDL's silent fall-back without a display
             Case{"offscreen", "x11", false},
             Case{"offscreen", "offscreen", true},
             Case{"offscreen", "OFFSCREEN", true},
             Case{"offscreen", "x11,offscreen", true},
             Case{"offscreen", "offscreenx", false},
             Case{"dummy", "", false},
             Case{"dummy", "dummy", true},
         }) {
        EXPECT_EQ(is_real_display(c.driver, c.requested), c.real) << c.driver << " / " << c.requested;
    }
}

TEST(VideoDriversToTry, WaylandOnlyWhereADisplayIsNamed)
{
    const std::vector<std::string> debian = {"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
    struct Case {
        std::vector<std::string> drivers;
        const char* wayland_display;
        const char* list;  // empty: SDL's own choice
    };
    // Without a named Wayland display, wayland, offscreen and dummy drop out and the rest keep
    // their order. If wayland is not in the list at all, the answer stays empty, even with
    // offscreen and dummy present.
    for (const Case& c : {
             Case{debian, "", "x11,KMSDRM,evdev"},  // no probe for a display drawn into memory
             Case{debian, "wayland-0", ""},  // named: SDL tries it in its order
             Case{{"wayland", "x11"}, "", "x11"},
             Case{{"windows", "offscreen", "dummy"}, "", ""},  // no Wayland to leave out
         }) {
        EXPECT_EQ(video_drivers_to_try(c.drivers, c.wayland_display), c.list)
            << "WAYLAND_DISPLAY=" << c.wayland_display;
    }
}

}  // namespace
}  // namespace platform::sdl
