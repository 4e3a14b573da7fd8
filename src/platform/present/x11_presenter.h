#pragma once

#include <SDL_rect.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/present/presenter.h"

namespace platform::sdl {

// Sends the window's pixels to the X server itself, through shared memory (MIT-SHM),
// instead of through SDL's window surface. SDL's update waits for the server's answer
// every time (a round trip, and a sleep and a wake-up of its own), and its surface is
// as large as the window: the few places an animation changes are scattered over
// hundreds of its memory pages. Here the changed places of a showing are packed one
// after another in a ring of shared memory, each as a small image of its own, and sent
// with no wait. The server reads requests in order, so once a round trip has come
// back, it has read every image sent before: the ring is written on until it is full,
// and the round trip is made only when it starts again from the front (every few
// dozen showings). Nothing (create() gives null) when the window is not an X11
// window, the server has no MIT-SHM or cannot reach our memory, or the build has no
// X11: SDL's surface serves then. Only for a window SDL draws without a renderer (see
// make_presenter): one it draws with OpenGL it makes anew, and draws on itself.
class X11Presenter final : public Presenter {
public:
    static std::unique_ptr<X11Presenter> create(SDL_Window* window);
    ~X11Presenter() override;
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    std::optional<Pixels> pixels() override;
    std::uint32_t pixel(std::uint32_t rgb) const override;
    // An image is w x h pixels, a row after another. begin() is false when the server
    // would not take a buffer so large.
    bool begin(std::size_t pixels) override;
    Image image(const SDL_Rect& where) override;
    void send() override;

private:
    explicit X11Presenter(SDL_Window* window);
    bool attach(std::size_t bytes);
    void detach();
    void sync();

    SDL_Window* window_;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::sdl
