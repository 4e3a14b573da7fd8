#pragma once

#include <cstdint>

// Sleeping, to the microsecond as far as the system allows: the desktop hosts pace
// their delays with these.
namespace platform {

// Sleeps for `micros` microseconds; a signal may end the sleep early.
void sleep_for(std::int64_t micros);

// Sleeps until `moment`, in microseconds on std::chrono::steady_clock; a signal may end
// the sleep early. A moment that has passed returns at once.
void sleep_until(std::int64_t moment);

}  // namespace platform
