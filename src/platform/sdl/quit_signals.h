#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace platform::sdl {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT as requests to quit: the handler only notes the
// signal; the game notices it at its next wait, and a wake-up callback (set while a
// window is open) ends a wait that is asleep. A second signal of the same kind while
// one is still pending ends the process the default way, for a program that stopped
// listening. A signal that was ignored when the program started stays ignored. The
// previous handlers come back when this goes.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that asked to quit, or 0.
    int pending() const;

    // Called, from another thread, when a signal arrives: must be thread-safe. An empty
    // function removes it; when that returns the old callback is no longer running.
    void set_wake(std::function<void()> wake);

private:
    void watch();

    int pipe_[2] = {-1, -1};
    std::mutex wake_mutex_;
    std::function<void()> wake_;
    std::thread watcher_;
};

// The exit code of a run that a signal ended: 128 plus its number, as shells report it.
inline int exit_code_for_signal(int signal_number) { return 128 + signal_number; }

}  // namespace platform::sdl
