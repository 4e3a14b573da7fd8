#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/kernel.h"
#include "platform/host.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/keyboard_buffer.h"
#include "platform/machine/delay_pacer.h"
#include "platform/machine/present_pacer.h"
#include "platform/machine/recorded_keys.h"

namespace platform {

// Whose time a run keeps: the host's as it comes, or the time line a replay keeps,
// either while the host's keys are kept (a recording) or with the keys of a recording
// handed over at their moments (a playback).
enum class ClockKind { live, recording, playback };

// The run's time, in one place: how long each wait point lasts, the pacing of delays and
// of showings, the decision to show the screen, and the keys that come into the buffer
// meanwhile. The machine's wait points call it where the game blocks; the host is only
// the source of events (`poll_events`, the one place anything sleeps) and the sink of
// the frames shown (`present`).
//
// The time line, which recordings and playbacks keep, starts at 0; a delay lasts exactly
// its length, a poll of the keyboard no time at all, a blocking read until its key comes,
// a wait for the calendar goes in steps of its grid; the calendar is the start time and
// the whole seconds of the time line. A key typed at a moment of this time line reaches
// the keyboard buffer at the first wait point that gets there. So a run whose keys are
// handed over at the same wait points, and whose calendar reads the same, is the same
// run: the same screens, texts, files and exit code. A recording keeps each of the
// host's keys at the moment a replay would hand it over (see RecordingSink); a playback
// hands a recording's keys over at their moments, the host's clock kept to the time
// line's, and only the host's Esc is heard, which ends the run (exit code 0). When a
// playback waits for a key and the recording has none left, the run ends with
// kOutOfKeysExit, as a replay does. A live run's calendar is the host's.
class Scheduler {
public:
    Scheduler(Host& host, KeyboardBuffer& buffer, GraphicsKernel& kernel);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Before the run: keep the host's keys with their moments, or play `keys` instead
    // of the host's. The time line starts now, at the calendar's `start_time`.
    void record(std::int64_t start_time, RecordingSink::Keep keep);
    void play(std::int64_t start_time, std::vector<ScriptedKey> keys);

    ClockKind kind() const { return kind_; }
    Micros moment() const { return moment_; }  // on the time line, a whole millisecond
    bool ran_out() const { return ran_out_; }  // a playback's recording had no key left

    // The graphics screen opened (the next showing sends all of it) or closed.
    void screen_opened();
    void screen_closed() { graphics_ = false; }
    // The speaker sounds: delays last their whole length, that is the beep's.
    void set_tone(bool on) { tone_on_ = on; }

    // The start of every wait point: what was drawn since the last showing is due.
    void wait_begins();

    // A delay of `milliseconds` begins now: its deadline (before the wait point's
    // watchers, so that their time is part of the wait).
    Micros delay_deadline(unsigned milliseconds);
    // ... and lasts until `deadline`, on the host's clock, not less.
    void delay(Micros deadline, unsigned milliseconds);

    // A blocking key read begins: in graphics mode what was drawn is shown at once; in
    // text mode the keys that have come are taken in.
    void key_read_begins();
    // kbhit: a change that has waited a whole refresh unshown is shown; the keys that
    // have come are in the buffer.
    void poll();
    // A blocking read finds the buffer empty: waits for a key (and may return without
    // one; the caller asks again).
    void await_key();
    // A key of the text screen, in text mode, when the buffer holds none.
    KeyStroke text_key();

    // Waits one step of `step` (on a grid of the clock) for the calendar to change.
    void clock_step(Micros step);
    std::int64_t calendar_seconds();

private:
    // The keys that have come, without sleeping.
    void take_events();
    // The one way a wait sleeps: a pending change falling due on the way is shown then.
    void sleep(Micros until, Wake wake, KeySink& keys);
    Micros before_sleep(Micros until);
    Micros wake_time(Micros deadline);
    void present();
    // Where the host's events of a wait go; `hand_over_at` the moment a replay hands
    // them over at (unset for a blocking read: as they come).
    KeySink& events(std::optional<Micros> hand_over_at);
    // A playback's waits: until `host_deadline`, ending the run on the host's Esc.
    void play_until(Micros host_deadline);
    void stop_if_asked() const;
    [[noreturn]] void out_of_keys();
    Micros arrival() const;
    Micros next_step(Micros step) const { return (moment_ / step + 1) * step; }

    Host& host_;
    KeyboardBuffer& buffer_;
    GraphicsKernel& kernel_;
    DelayPacer pacer_;
    PresentPacer presenter_{kCommonRefresh};
    bool graphics_ = false;
    bool present_everything_ = true;  // the display is new: the next showing sends it all
    bool tone_on_ = false;

    ClockKind kind_ = ClockKind::live;
    Micros origin_ = 0;  // the host's clock at the time line's start
    Micros moment_ = 0;
    std::int64_t start_time_ = kDefaultStartTime;
    std::optional<RecordingSink> recording_;
    std::optional<PlaybackKeys> playback_;
    bool ran_out_ = false;
};

}  // namespace platform
