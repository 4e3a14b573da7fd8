#pragma once

#include <vector>

#include "platform/sdl/scaling.h"
#include "platform/settings/settings.h"

namespace platform::sdl {

// One display of the desktop: all of it, and the part a window may use (without the
// panels).
struct DisplayArea {
    Rect bounds;
    Rect usable;
};

// Where a window opens: its inside on the desktop, and the display it is on.
struct Placement {
    int display = 0;
    Rect inside;
    bool centred = true;  // placed in the middle of the display, not where it was
};

// The window's place from the settings: the remembered size, else the scale (fit: the
// largest whole multiple of 640x480 the display's usable part holds); the remembered
// place when the window would be seen there, else the middle of its display. A display
// that is gone (a monitor unplugged) gives the first one, and a window that would be on
// none of them opens centred on the first.
Placement place_window(const Settings& settings, const std::vector<DisplayArea>& displays);

}  // namespace platform::sdl
