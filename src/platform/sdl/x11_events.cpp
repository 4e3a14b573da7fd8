/*
 * Lets a caller sleep until X events, input on two other descriptors or a deadline. The
 * constructor takes the connection and its socket from SDL's window. Events Xlib has already read
 * no longer show on that socket, so queued has to be checked before wait. Without X11 support,
 * both methods just return false.
 */
#include "platform/sdl/x11_events.h"

#include <SDL_syswm.h>

#if TTT_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#endif

namespace platform::sdl {

#if TTT_HAVE_X11
X11Events::X11Events(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        display_ = info.info.x11.display;
        fd_ = ConnectionNumber(info.info.x11.display);
    }
}

bool X11Events::queued() const
{
    return available() && XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0;
}

bool X11Events::wait(std::int64_t until, int also, int arrival, bool* arrived) const
{
    using namespace std::chrono;
    const std::int64_t now = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    // A deadline already past polls once without sleeping; 1,500,000 microseconds left become 1 s
    // and 500,000,000 ns.
    const std::int64_t span = std::max<std::int64_t>(0, until - now);
    const timespec timeout{static_cast<std::time_t>(span / 1'000'000), static_cast<long>(span % 1'000'000) * 1000};
    pollfd fds[3] = {{fd_, POLLIN, 0}, {also, POLLIN, 0}, {arrival, POLLIN, 0}};
    if (ppoll(fds, 3, &timeout, nullptr) <= 0)
        return false;  // the time is up, or a signal came
    // Written only when poll reports something, so after a timeout the caller's value stands.
    // Input on `also` alone ends the wait but returns false.
    if (arrived != nullptr)
        *arrived = (fds[2].revents & POLLIN) != 0;
    // A broken connection counts as something to read: SDL's pumping then finds out.
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}
#else
X11Events::X11Events(SDL_Window*) {}
bool X11Events::queued() const { return false; }
bool X11Events::wait(std::int64_t, int, int, bool*) const { return false; }
#endif

}  // namespace platform::sdl
