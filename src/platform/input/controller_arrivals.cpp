#include "platform/input/controller_arrivals.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#endif

namespace platform::sdl {

#ifdef __linux__
namespace {

// A node is made and then given its owner and mode (by udev): either may be the moment
// SDL can open it.
constexpr std::uint32_t kNodeEvents = IN_CREATE | IN_ATTRIB | IN_MOVED_TO;

bool watch(int epoll, int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

ControllerArrivals::ControllerArrivals()
{
    fd_ = epoll_create1(EPOLL_CLOEXEC);
    if (fd_ < 0)
        return;
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0 || !watch(fd_, pipe_[0])) {
        pipe_[0] = pipe_[1] = -1;
    }
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ >= 0) {
        // /dev/input holds evdev's nodes; hidraw nodes (SDL's own drivers) are in /dev.
        const bool input = inotify_add_watch(inotify_, "/dev/input", kNodeEvents) >= 0;
        const bool hidraw = inotify_add_watch(inotify_, "/dev", IN_CREATE | IN_ATTRIB) >= 0;
        if ((!input && !hidraw) || !watch(fd_, inotify_)) {
            close(inotify_);
            inotify_ = -1;
        }
    }
}

ControllerArrivals::~ControllerArrivals()
{
    for (const int fd : {fd_, inotify_, pipe_[0], pipe_[1]})
        if (fd >= 0)
            close(fd);
}

void ControllerArrivals::notify() const
{
    if (pipe_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(pipe_[1], &byte, 1);  // a full pipe wakes all the same
    }
}

bool ControllerArrivals::drain() const
{
    bool any = false;
    std::array<char, 4096> buffer{};
    for (const int fd : {inotify_, pipe_[0]}) {
        if (fd < 0)
            continue;
        while (read(fd, buffer.data(), buffer.size()) > 0)
            any = true;
    }
    return any;
}
#else
ControllerArrivals::ControllerArrivals() = default;
ControllerArrivals::~ControllerArrivals() = default;
void ControllerArrivals::notify() const {}
bool ControllerArrivals::drain() const { return false; }
#endif

}  // namespace platform::sdl
