#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "platform/session/exit_codes.h"

namespace platform {

// The one owner of the signals that end the program: SIGINT, SIGTERM, SIGHUP and
// SIGQUIT are requests to quit. The handler only notes the signal; the program notices
// it at its next wait. A wait that sleeps can be ended early in two ways: a wake-up
// callback (set while a window is open) or, for a wait on file descriptors, by watching
// ready_fd(). A second signal of the same kind while one is still pending ends the
// process the default way, for a program that stopped listening. A signal that was
// ignored when the program started stays ignored. The previous handlers come back when
// this goes. One exists at a time, for as long as a run lasts.
//
// On Windows the requests are the console's control events, given the numbers of the
// signals they stand for, so that the exit codes are those of the other systems:
// Ctrl+C and Ctrl+Break are SIGINT (2), closing the console window SIGHUP (1), logging
// off and shutting down SIGTERM (15). A wait watches ready_event() instead of a
// descriptor.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that asked to quit, or 0.
    int pending() const;

#ifdef _WIN32
    // An event object (a HANDLE) that is set once a request is pending, and stays so:
    // for WaitForMultipleObjects beside the handles a wait watches.
    void* ready_event() const { return ready_event_; }
#else
    // A descriptor that becomes readable once a signal is pending, and stays so: for
    // poll() beside the descriptors a wait watches. Never read it.
    int ready_fd() const { return ready_[0]; }
#endif

    // Called, from another thread, when a signal arrives: must be thread-safe. An empty
    // function removes it; when that returns the old callback is no longer running.
    void set_wake(std::function<void()> wake);

private:
    void watch();

#ifdef _WIN32
    void* ready_event_ = nullptr;  // set by the control handler, and stays set
    void* arrived_event_ = nullptr;  // the same, taken back by the watcher thread
    void* stop_event_ = nullptr;  // ends the watcher thread
#else
    int pipe_[2] = {-1, -1};  // handler -> watcher thread
    int ready_[2] = {-1, -1};  // watcher thread -> ready_fd()
#endif
    std::mutex wake_mutex_;
    std::function<void()> wake_;
    std::thread watcher_;
};

}  // namespace platform
