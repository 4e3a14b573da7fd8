#pragma once

#include <SDL_video.h>

#include <optional>

namespace platform::sdl {

struct WindowSize {
    int w = 0;
    int h = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window's size as the X server has it. SDL's own idea can be wrong: without a
// window manager it takes a full-screen request as granted, while the window stays as
// it was. Nothing when the window is not an X11 window (or without X11 support).
std::optional<WindowSize> x11_window_size(SDL_Window* window);

// Whether a window manager looks after the window: on X11, one that announces itself
// on the root window, as every EWMH window manager does. Always true elsewhere, where
// the system itself places windows.
bool has_window_manager(SDL_Window* window);

}  // namespace platform::sdl
