#include "platform/system/sleep.h"

#include <ctime>

namespace platform {

void sleep_for(std::int64_t micros)
{
    if (micros <= 0)
        return;
    const timespec request{static_cast<std::time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000) * 1000};
    nanosleep(&request, nullptr);
}

void sleep_until(std::int64_t moment)
{
    // steady_clock is CLOCK_MONOTONIC, so the moment is slept to directly.
    const timespec until{static_cast<std::time_t>(moment / 1'000'000), static_cast<long>(moment % 1'000'000) * 1000};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace platform
