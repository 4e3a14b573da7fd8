#pragma once

#include <SDL_surface.h>
#include <SDL_video.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/sdl/scaling.h"
#include "platform/sdl/window_placement.h"
#include "platform/sdl/x11_presenter.h"
#include "platform/sdl/x11_window.h"

namespace platform::sdl {

// Whether the video driver SDL settled on shows anything to a person. Without a
// display SDL falls back to drivers that draw into memory; those count only when the
// user asked for them by name (SDL_VIDEODRIVER, a comma-separated list).
bool is_real_display(std::string_view driver, std::string_view requested);

// The game's window: 640x480 shown at a whole multiple, letterboxed, resizable, with a
// desktop full-screen mode. Owns the video subsystem and the window.
//
// The screen is scaled straight into the window's own pixels (SDL's window surface,
// sent to the display through shared memory), and a showing sends only the tiles the
// graphics kernel marked as changed since the one before. The game changes a few small places at a time (a ring,
// a word, a mark), so a showing costs a fraction of a millisecond; a GPU pipeline would
// redraw the whole window every time and, on a machine without a graphics driver, run
// in software at many milliseconds and tens of megabytes a process.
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

    void show(const Framebuffer& frame, const FrameChanges& changes);
    const Framebuffer* shown() const { return shown_.get(); }  // what the window shows
    const SDL_Surface* surface() const { return surface_; }  // its pixels, for a look
    Rect place() const { return place_; }  // where the screen is in it
    void redraw();  // after the window was exposed or resized
    void forget_upload() { whole_ = true; }  // the next showing sends everything
    // Full screen through the window manager; without one, the window itself is made to
    // cover the display, and put back as it was.
    void toggle_fullscreen();
    Micros refresh_interval() const;  // one refresh of the display it is on
    // Whether the window sends its pixels to the X server itself (see X11Presenter).
    bool presents_itself() const { return presenter_ != nullptr; }
    SDL_Window* handle() const { return window_.get(); }

private:
    bool take_surface();  // false when the window has no pixels to draw in
    void note_update(int result);  // the result of sending pixels to the display
    void scale_into(const Framebuffer& frame, const Rect& area, const Framebuffer* before, Uint8* out,
                    std::ptrdiff_t pitch, int bytes, Uint32 format);
    std::optional<SDL_Rect> window_rect(const Rect& area) const;
    void paint(const Framebuffer& frame, const Rect& area, const Framebuffer* before, std::vector<SDL_Rect>& sent);
    void present(const Framebuffer& frame, const std::vector<Rect>& areas, bool whole);
    void paint_all(const Framebuffer& frame);
    void remember(const Framebuffer& frame, const Rect& area);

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

    SDL_Surface* surface_ = nullptr;  // the window's, valid until it is resized
    int surface_w_ = 0;
    int surface_h_ = 0;
    WindowSize visible_;  // the window's real size, as last asked (0x0: SDL's)
    int view_w_ = 0;  // the part of the surface the window shows
    int view_h_ = 0;
    Rect place_;  // where the screen goes in it
    bool covering_ = false;  // made to cover the display, for want of a window manager
    SDL_Rect windowed_{};  // where the window was before it went full screen
    SDL_Rect opened_{};  // where it was once it first stood on the desktop
    int scale_ = 0;  // its whole multiple, 0 when shrunk to fit
    std::vector<int> source_column_;  // the screen column each column of place_ shows
    std::vector<int> source_row_;  // the screen row each row of place_ shows
    std::array<Uint32, 16> colours_{};  // the palette in the surface's pixel format
    std::vector<Uint32> line_;  // one scaled row, when the surface is not 32-bit

    std::unique_ptr<X11Presenter> presenter_;  // on X11 with MIT-SHM
    std::unique_ptr<Framebuffer> shown_;  // what the window shows
    bool whole_ = true;  // the next showing sends everything
    bool update_failure_reported_ = false;  // said once: a failing display fails every frame
};

}  // namespace platform::sdl
