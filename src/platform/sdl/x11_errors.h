#pragma once

namespace platform::sdl {

// Keeps Xlib from ending the process over one harmless error of SDL's (see the .cpp).
// Must be called before SDL's video starts, so that SDL chains to it; other errors go
// on to the handler that was there before. Does nothing without X11 support.
void tolerate_late_wakeups();

}  // namespace platform::sdl
