#include <gtest/gtest.h>

#include "platform/sdl/display_driver.h"

namespace platform::sdl {
namespace {

TEST(IsRealDisplay, MemoryOnlyDriversCountOnlyWhenAskedForByName)
{
    struct Case {
        const char* driver;
        const char* requested;
        bool real;
    };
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

}  // namespace
}  // namespace platform::sdl
