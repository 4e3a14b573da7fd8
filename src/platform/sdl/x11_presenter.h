#pragma once

#include <SDL_rect.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::sdl {

// Sends the window's pixels to the X server itself, through shared memory (MIT-SHM),
// instead of through SDL's window surface. SDL's update waits for the server's answer
// every time (a round trip, and a sleep and a wake-up of its own), and its surface is
// as large as the window: the few places an animation changes are scattered over
// hundreds of its memory pages. Here the changed places are packed one after another
// at the start of a buffer, each as a small image of its own, sent with no wait; the
// server says when it has read them (a completion event), and the buffer is not
// written again before it has. Nothing (create() gives null) when the window is not an
// X11 window, the server has no MIT-SHM or cannot reach our memory, or the build has no
// X11: SDL's surface serves then.
class X11Presenter {
public:
    static std::unique_ptr<X11Presenter> create(SDL_Window* window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The window pixel of the colour 0xRRGGBB.
    std::uint32_t pixel(std::uint32_t rgb) const;

    // A showing: begin() (which waits until the server has read the last one's
    // pixels, when it has not said so yet), an image() for each place, then send().
    // An image is w x h pixels, a row after another; it goes to the window at `where`.
    // Null when the showing's images would not fit in the buffer, which holds a whole
    // window of `max_pixels`.
    bool begin(std::size_t max_pixels);
    std::uint32_t* image(const SDL_Rect& where);
    void send();

    // Takes the server's word that it has read a showing off the front of Xlib's event
    // queue, where a sleep on the connection, or SDL, would take it for an event to
    // handle. True when other events wait behind.
    bool collect();

private:
    X11Presenter() = default;
    bool attach(std::size_t bytes);
    void detach();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::sdl
