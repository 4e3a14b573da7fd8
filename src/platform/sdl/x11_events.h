#pragma once

#include <SDL_video.h>

#include <cstdint>

namespace platform::sdl {

// The X connection a window's events come in on, so that a wait can sleep on it and
// hand the events to SDL only when some have come. Asking SDL for them costs a few
// system calls each time, even when there are none, and an animation waits two
// hundred times a second. Not there (available() false) when the window is not an X11
// window or the build has no X11 support; SDL's own waiting serves then.
class X11Events {
public:
    explicit X11Events(SDL_Window* window);

    bool available() const { return fd_ >= 0; }
    // Whether events have come in that were read off the connection already (along
    // with an answer awaited meanwhile), which a wait on the connection would not
    // notice. A look at Xlib's queue: it neither sends nor reads.
    bool queued() const;
    // Sleeps until `until` (microseconds on the steady clock), until the connection has
    // something to read, or until `also` or `arrival` is readable (descriptors of our
    // own; -1 for none), or a signal comes. True when the connection has something;
    // `*arrived` tells whether `arrival` has.
    bool wait(std::int64_t until, int also, int arrival = -1, bool* arrived = nullptr) const;

private:
    void* display_ = nullptr;  // the Display, owned by SDL
    int fd_ = -1;
};

}  // namespace platform::sdl
