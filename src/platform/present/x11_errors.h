#pragma once

namespace platform::sdl {

// Keeps Xlib from ending the process over one harmless error of SDL's (see the .cpp).
// Must be called before SDL's video starts, so that SDL chains to it; other errors go
// on to the handler that was there before. Does nothing without X11 support.
void tolerate_late_wakeups();

// The exit code of a run whose display went away under it (the X server ended, or the
// connection to it broke): EX_UNAVAILABLE, apart from 1, which says that no window
// could be opened at all.
inline constexpr int kDisplayLostExit = 69;

// Makes a lost X connection end the run with kDisplayLostExit and one line on standard
// error, instead of Xlib's default: a message of its own and exit code 1. Must be
// called before SDL's video starts. Does nothing without X11 support.
void report_lost_display();

}  // namespace platform::sdl
