#pragma once

#include <string>
#include <vector>

#include "platform/present/scaling.h"
#include "platform/settings/settings.h"

namespace platform::sdl {

// One display of the desktop: all of it, and the part a window may use (without the
// panels).
struct DisplayArea {
    Rect bounds;
    Rect usable;
};

// The size of the window's inside the settings ask for in an area of the desktop: the
// remembered size, else the scale (fit: the largest whole multiple of 640x480 the area
// holds). More than the area holds is fitted to it, so that no setting keeps the game
// from starting: a scale becomes the largest multiple that fits, a size the area itself;
// never less than the game's 640x480, which a display too small for it shows in part.
struct WindowArea {
    int w = 0;
    int h = 0;
    bool fitted = false;  // smaller than the settings asked for
};
WindowArea window_area(const Settings& settings, int area_width, int area_height);

// Where a window opens: its inside on the desktop, and the display it is on.
struct Placement {
    int display = 0;
    Rect inside;
    bool centred = true;  // placed in the middle of the display, not where it was
    bool fitted = false;  // made smaller than the settings asked for (see window_area)
};

// The window's place from the settings: its size as window_area makes it in the usable
// part of its display; the remembered place when the window would be seen there, else
// the middle of its display. A display that is gone (a monitor unplugged) gives the
// first one, and a window that would be on none of them opens centred on the first.
Placement place_window(const Settings& settings, const std::vector<DisplayArea>& displays);

// Whether the window follows the display's size: the largest multiple that fits, or a
// size or scale that was fitted to it. Such a window is fitted once more when the
// window manager's frame is known.
bool sized_by_display(const Settings& settings, const Placement& placement);

// The one line that says a window was opened smaller than the settings asked, on a
// display of `display` pixels, at `opened`: "scale 32 is larger than the display
// (1920x1080); the window opens at 1280x960".
std::string fitted_note(const Settings& settings, const Rect& display, int opened_width, int opened_height);

}  // namespace platform::sdl
