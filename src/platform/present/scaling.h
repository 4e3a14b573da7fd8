#pragma once

namespace platform::sdl {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The whole multiple of the 640x480 screen that fits an area of the desktop (at
// least 1).
int window_scale(int area_width, int area_height);

// Where the screen goes in a drawable area: the largest whole multiple that fits,
// centred, with black bars around it. An area smaller than 640x480 gets the screen
// shrunk to fit, keeping its shape: better than losing part of it.
Rect screen_rect(int area_width, int area_height);

}  // namespace platform::sdl
