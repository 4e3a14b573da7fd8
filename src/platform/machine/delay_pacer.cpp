/*
 * Turns each delay's length into a deadline in begin, and in end notes the lateness that later
 * deadlines are shortened by.
 */
#include "platform/machine/delay_pacer.h"

namespace platform {

Micros DelayPacer::begin(Micros now, unsigned milliseconds, bool exact_length)
{
    if (!started_ || now - last_end_ > kPromptly)
        owed_ = 0;
    exact_ = exact_length;
    const Micros length = static_cast<Micros>(milliseconds) * 1000;
    return now + length - (exact_length ? 0 : owed_);
}

void DelayPacer::end(Micros deadline, Micros now)
{
    const Micros late = now > deadline ? now - deadline : 0;
    // An ordinary deadline already had the old debt taken off, so only an exact delay adds to it.
    const Micros owed = (exact_ ? owed_ : 0) + late;
    owed_ = late > kMaxCarry || owed > kMaxCarry ? 0 : owed;
    last_end_ = now;
    started_ = true;
}

}  // namespace platform
