#pragma once

#include <memory>
#include <string_view>

#include "platform/host.h"

namespace platform {

// A record of the program's wait points, for measuring its pace from outside (the
// benchmarks do). Off unless TICTACTOE_TRACE_WAITS names a file; then one line is
// appended to it at every wait point, as the wait begins:
//     <microseconds on the host's clock> <delay|getch|kbhit|clock> [<milliseconds>]
// Each line is written at once, so a watcher sees it while the program runs.
class WaitTrace {
public:
    static std::unique_ptr<WaitTrace> from_environment();

    explicit WaitTrace(int fd) : fd_(fd) {}
    ~WaitTrace();
    WaitTrace(const WaitTrace&) = delete;
    WaitTrace& operator=(const WaitTrace&) = delete;

    void record(Micros at, std::string_view kind, unsigned milliseconds);

private:
    int fd_;
};

}  // namespace platform
