// The floor the title's CPU is measured against: a program that does nothing but sleep
// to each next refresh of a 60 Hz display, on absolute deadlines, as the title's wait
// does at its best. It runs until it is stopped (SIGTERM).

#include <time.h>

#include <cstdint>

#include "platform/host.h"

int main()
{
    constexpr std::int64_t kNanos = 1'000'000'000;
    constexpr std::int64_t kRefresh = platform::kCommonRefresh * 1000;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::int64_t next = std::int64_t{now.tv_sec} * kNanos + now.tv_nsec;
    for (;;) {
        next += kRefresh;
        const timespec at{static_cast<time_t>(next / kNanos), static_cast<long>(next % kNanos)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
        }
    }
}
