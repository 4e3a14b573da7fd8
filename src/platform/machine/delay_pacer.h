#pragma once

#include "platform/host.h"

namespace platform {

// Keeps a run of short delays on time. A host wakes a little after the deadline it
// was given (or, on purpose, at the display's next refresh); over hundreds of 5 ms
// steps that lateness would add up to seconds. So the lateness of one delay is taken
// off the next one, provided that the next one starts promptly (drawing in between is
// fine; a key wait or a stall is not), and no more than kMaxCarry is ever carried. The
// program's own time between delays (its drawing) is never taken off: N delays of
// d ms last N*d ms plus the drawing time.
//
// A delay of exact length (one the speaker sounds through: the beep lasts what the
// program asked) has nothing taken off; what is owed is carried past it to the
// delays after it.
class DelayPacer {
public:
    static constexpr Micros kPromptly = 100'000;  // longer gaps start a fresh pace
    static constexpr Micros kMaxCarry = 100'000;  // a bigger lateness is a stall: forgiven

    // The deadline of a delay of `milliseconds` that starts at `now`.
    Micros begin(Micros now, unsigned milliseconds, bool exact_length = false);
    // The delay with that deadline ended at `now`.
    void end(Micros deadline, Micros now);

private:
    Micros owed_ = 0;
    Micros last_end_ = 0;
    bool started_ = false;
    bool exact_ = false;  // the delay under way has its full length
};

}  // namespace platform
