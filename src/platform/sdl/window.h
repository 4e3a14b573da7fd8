#pragma once

#include <SDL_video.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/present/presenter.h"
#include "platform/present/scaler.h"
#include "platform/sdl/window_placement.h"
#include "platform/present/x11_window.h"

namespace platform::sdl {

// The game's window: 640x480 shown at a whole multiple, letterboxed, resizable, with a
// desktop full-screen mode. Owns the video subsystem, the window and its presenter.
//
// The screen is scaled straight into the window's own pixels, and a showing sends
// exactly the boxes of what changed since the one before. The
// game changes a few small places at a time (a ring, a word, a mark), so a showing
// costs a fraction of a millisecond; a GPU pipeline would redraw the whole window every
// time and, on a machine without a graphics driver, run in software at many
// milliseconds and tens of megabytes a process.
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window where the settings place it, full screen if they say so: 0, or
    // the graphics error code (grNotDetected without a display or a window on it,
    // grInvalidMode when the window's pixels cannot be drawn in).
    int open(const Settings& settings = {});
    // The settings as the window stands now: full screen or not, its display, and the size
    // and place of the window (as a window, also while full screen) when they are no longer
    // those it opened with; the rest from `opened`, the settings it was opened with.
    Settings settings_now(const Settings& opened) const;

    // Shows `frame`, whose `changes` are what changed since the last showing. The
    // frame is the program's screen, which stays while the window is open: the window
    // draws from it again when it is exposed or resized.
    void show(const Framebuffer& frame, const FrameChanges& changes);
    const Framebuffer* screen() const { return screen_; }  // the one it shows, once shown
    Rect place() const { return scaler_.place(); }  // where the screen is in the window
    void redraw();  // all of it again: after the window was exposed or resized
    // Full screen through the window manager; without one, the window itself is made to
    // cover the display, and put back as it was.
    void toggle_fullscreen();
    Micros refresh_interval() const;  // one refresh of the display it is on
    const Presenter* presenter() const { return presenter_.get(); }
    SDL_Window* handle() const { return window_.get(); }

private:
    bool fit();  // follows the size of the presenter's pixels: false when it has none
    void send_whole();
    void send_changed(const FrameChanges& changes);

    // Declared first, so that it is released after everything made with it.
    struct VideoSubsystem {
        bool initialised = false;
        ~VideoSubsystem();
    };
    struct Deleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    VideoSubsystem video_;
    std::unique_ptr<SDL_Window, Deleter> window_;
    std::unique_ptr<Presenter> presenter_;

    WindowSize pixels_;  // the presenter's, as last fitted
    WindowSize visible_;  // the window's real size, as last asked (0x0: SDL's)
    WindowSize view_;  // the part of the pixels the window shows
    Scaler scaler_;
    std::array<std::uint32_t, 16> colours_{};  // the palette in the presenter's pixels
    const Framebuffer* screen_ = nullptr;
    std::vector<SDL_Rect> places_;  // where each of a showing's changed boxes lands in the window
    bool whole_ = true;  // the next showing sends all of the window
    bool covering_ = false;  // made to cover the display, for want of a window manager
    SDL_Rect windowed_{};  // where the window was before it went full screen
    SDL_Rect opened_{};  // where it was once it first stood on the desktop
};

}  // namespace platform::sdl
