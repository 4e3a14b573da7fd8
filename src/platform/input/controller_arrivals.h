#pragma once

namespace platform::sdl {

// What wakes a sleeping wait when a game controller may have come: on Linux a watch on
// the device folders SDL finds controllers in (a new input or hidraw node), and a
// controller that SDL reports from another thread (a virtual one, as the tests plug in).
// A wait sleeps on fd() beside the display's connection, and then has SDL look: SDL
// itself finds devices only when its events are pumped, which a wait does not do while it
// sleeps. Not there (fd() -1) elsewhere, or where the folders cannot be watched.
class ControllerArrivals {
public:
    ControllerArrivals();
    ~ControllerArrivals();
    ControllerArrivals(const ControllerArrivals&) = delete;
    ControllerArrivals& operator=(const ControllerArrivals&) = delete;

    // Readable when something may have come, until drain().
    int fd() const { return fd_; }
    // Whether the device folders are watched: then no wait need look for a controller
    // now and then.
    bool watches_devices() const { return inotify_ >= 0; }
    // Tells that a controller came from elsewhere in the process (any thread).
    void notify() const;
    // Takes what woke fd(): true when something had.
    bool drain() const;

private:
    int fd_ = -1;  // an epoll set of the two below
    int inotify_ = -1;
    int pipe_[2] = {-1, -1};
};

}  // namespace platform::sdl
