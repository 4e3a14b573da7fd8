#pragma once

// The C library's pseudo-random generator and calendar clock, on the platform's clock.

namespace dos {

void srand(unsigned seed);
int rand();  // 0 to 32767
long time(long* timer);  // whole seconds since 1970

// Sleeps until the calendar clock shows a different second from the one the last
// time() call returned; returns at once when it already does. Lets a loop that can only
// make progress once the second changes wait for it instead of spinning.
void await_clock_change();

}  // namespace dos
