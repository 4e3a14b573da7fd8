#include "platform/machine/run_clock.h"

namespace platform {

void RunClock::delay(Micros deadline, unsigned /*milliseconds*/)
{
    // A host may return early (an event came in); the delay is over only at its deadline.
    do
        sleep(deadline, Wake::at_deadline, buffer_);
    while (host_.now() < deadline);
}

void RunClock::poll() { host_.wait(host_.now(), Wake::on_key, buffer_); }

void RunClock::await_key() { sleep(kForever, Wake::on_key, buffer_); }

KeyStroke RunClock::text_key() { return host_.read_text_key(); }

void RunClock::clock_step(Micros step)
{
    const Micros until = (host_.now() / step + 1) * step;
    do
        sleep(until, Wake::at_deadline, buffer_);
    while (host_.now() < until);
}

std::int64_t RunClock::calendar_seconds() { return host_.calendar_seconds(); }

}  // namespace platform
