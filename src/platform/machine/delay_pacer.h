#pragma once

#include "platform/host.h"

namespace platform {

// Keeps a run of short delays on time. A host wakes a little after the deadline it
// was given; over hundreds of 5 ms steps those oversleeps would add up to seconds. So
// the oversleep of one delay is taken off the next one, provided that the next one
// starts promptly (drawing in between is fine; a key wait or a stall is not), and no
// more than kMaxCarry is ever carried. The program's own time between delays (its
// drawing) is never taken off: N delays of d ms last N*d ms plus the drawing time.
class DelayPacer {
public:
    static constexpr Micros kPromptly = 100'000;  // longer gaps start a fresh pace
    static constexpr Micros kMaxCarry = 100'000;  // a bigger oversleep is a stall: forgiven

    // The deadline of a delay of `milliseconds` that starts at `now`.
    Micros begin(Micros now, unsigned milliseconds);
    // The delay with that deadline ended at `now`.
    void end(Micros deadline, Micros now);

private:
    Micros owed_ = 0;
    Micros last_end_ = 0;
    bool started_ = false;
};

}  // namespace platform
