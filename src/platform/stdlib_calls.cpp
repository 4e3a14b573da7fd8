// The C library's pseudo-random generator and calendar clock, on the running machine.

#include "platform/stdlib.h"

#include "platform/machine/machine.h"

namespace dos {

void srand(unsigned seed) { platform::Machine::current().seed(seed); }

int rand() { return platform::Machine::current().random(); }

long time(long* timer)
{
    const long now = platform::Machine::current().calendar_time();
    if (timer != nullptr)
        *timer = now;
    return now;
}

void await_clock_change() { platform::Machine::current().await_clock_change(); }

}  // namespace dos
