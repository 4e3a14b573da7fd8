#pragma once

#include <SDL_rect.h>
#include <SDL_video.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/present/x11_window.h"

namespace platform::sdl {

// Where a showing's image goes in memory: `stride` pixels from one row to the next.
struct Image {
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
};

// The way a showing's pixels reach the display. A showing is begin() with the window
// pixels of all its images, an image() for each place of the window it changes, then
// send(). The window fills each image with the window pixels (see pixel()) of that
// place, row after row, and sends nothing else: what the presenter shows outside the
// places it was given stays as it was.
class Presenter {
public:
    virtual ~Presenter() = default;

    // The window's pixels as they are now: a new size after a resize, `fresh` when none
    // of what was shown is in them any more (the window then sends all of it); nothing
    // when it has none to draw in. Cheap: the window asks at every showing.
    struct Pixels {
        WindowSize size;
        bool fresh = false;
    };
    virtual std::optional<Pixels> pixels() = 0;
    // The window pixel of the colour 0xRRGGBB.
    virtual std::uint32_t pixel(std::uint32_t rgb) const = 0;

    // False when the presenter cannot take so many pixels: it is of no more use.
    virtual bool begin(std::size_t pixels) = 0;
    // Null pixels when `where` is not in the window.
    virtual Image image(const SDL_Rect& where) = 0;
    virtual void send() = 0;

protected:
    Presenter() = default;
    Presenter(const Presenter&) = default;
    Presenter& operator=(const Presenter&) = default;
};

// The presenter for what SDL draws the window with: the window's own pixels sent through
// MIT-SHM where SDL gives the window X11 pixels of its own, and SDL's window surface
// elsewhere (a renderer's texture, asked for with SDL_FRAMEBUFFER_ACCELERATION or
// the only way on Wayland; the offscreen driver's memory). Nothing when the window has
// no pixels at all.
std::unique_ptr<Presenter> make_presenter(SDL_Window* window);

// SDL's window surface, for when the X11 presenter gives up.
std::unique_ptr<Presenter> make_surface_presenter(SDL_Window* window);

}  // namespace platform::sdl
