#pragma once

#include <cstdint>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/host.h"

namespace platform {

// What the machine does before the host sleeps: it may show the screen, and it says
// how far to sleep (less far when a showing falls due on the way).
class SleepPacing {
public:
    virtual Micros before_sleep(Micros until) = 0;

protected:
    ~SleepPacing() = default;
};

// The run's time: how long each wait point of the machine lasts, and so which keys have
// come into the buffer by its end, and what the calendar says. The keys belong here
// because they come in time: a replay hands each over at the moment it was taken.
// This one is the live machine's: the host's clock, its keys as they come, its
// calendar. KeyRecorder and KeyPlayback (key_timeline.h) keep a run on the time line a
// replay keeps.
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
