#pragma once

#include <cstdint>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/host.h"

namespace platform {

// Where the machine's keys come from, and so how its wait points wait and what its
// calendar says. This one is the live machine: the host's keys as they come, the
// host's calendar. KeyRecorder and KeyPlayback (key_timeline.h) put a run's keys on
// the time line a replay keeps.
// What the machine does before the host sleeps: it may show the screen, and it says
// how far to sleep (less far when a showing falls due on the way).
class SleepPacing {
public:
    virtual Micros before_sleep(Micros until) = 0;

protected:
    ~SleepPacing() = default;
};

class RunClock {
public:
    RunClock(Host& host, KeyboardBuffer& buffer) : host_(host), buffer_(buffer) {}
    virtual ~RunClock() = default;
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    // A delay of `milliseconds`: returns at `deadline` on the host's clock, not before.
    virtual void delay(Micros deadline, unsigned milliseconds);
    // kbhit: the keys that have come are in the buffer.
    virtual void poll();
    // A blocking read finds the buffer empty: waits for a key (and may return without
    // one; the caller asks again).
    virtual void await_key();
    // A key of the text screen, in text mode, when the buffer holds none.
    virtual KeyStroke text_key();
    // Waits one step of `step` (on a grid of the clock) for the calendar to change.
    virtual void clock_step(Micros step);
    virtual std::int64_t calendar_seconds();

    // Set by the machine, asked before each sleep of the host. Every sleep that may so
    // end early is in a loop to its end.
    void pace_with(SleepPacing* pacing) { pacing_ = pacing; }

protected:
    void sleep(Micros until, Wake wake, KeySink& keys)
    {
        host_.wait(pacing_ != nullptr ? pacing_->before_sleep(until) : until, wake, keys);
    }

    Host& host_;
    KeyboardBuffer& buffer_;
    SleepPacing* pacing_ = nullptr;
};

}  // namespace platform
