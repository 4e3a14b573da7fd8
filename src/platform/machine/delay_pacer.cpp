#include "platform/machine/delay_pacer.h"

#include <algorithm>

namespace platform {

Micros DelayPacer::begin(Micros now, unsigned milliseconds)
{
    if (!started_ || now - last_end_ > kPromptly)
        owed_ = 0;
    return now + static_cast<Micros>(milliseconds) * 1000 - owed_;
}

void DelayPacer::end(Micros deadline, Micros now)
{
    owed_ = std::clamp<Micros>(now - deadline, 0, kMaxCarry);
    if (now - deadline > kMaxCarry)
        owed_ = 0;
    last_end_ = now;
    started_ = true;
}

}  // namespace platform
