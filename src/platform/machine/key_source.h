#pragma once

#include <cstdint>
#include <functional>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/host.h"

namespace platform {

// Where the machine's keys come from, and so how its wait points wait and what its
// calendar says. This one is the live machine: the host's keys as they come, the
// host's calendar. KeyRecorder and KeyPlayback (key_timeline.h) put a run's keys on
// the time line a replay keeps.
class KeySource {
public:
    KeySource(Host& host, KeyboardBuffer& buffer) : host_(host), buffer_(buffer) {}
    virtual ~KeySource() = default;
    KeySource(const KeySource&) = delete;
    KeySource& operator=(const KeySource&) = delete;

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

    // Set by the machine: called before each sleep of the host towards `until`, it may
    // show the screen, and returns how far to sleep (less far when a showing falls due
    // on the way). Every sleep that may end early is in a loop to its end.
    std::function<Micros(Micros until)> before_sleep;

protected:
    void sleep(Micros until, Wake wake, KeySink& keys)
    {
        host_.wait(before_sleep ? before_sleep(until) : until, wake, keys);
    }

    Host& host_;
    KeyboardBuffer& buffer_;
};

}  // namespace platform
