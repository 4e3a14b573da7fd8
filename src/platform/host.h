#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/entry.h"
#include "platform/framebuffer.h"
#include "platform/graphics/classic_numbers.h"

namespace platform {

// Microseconds on a host's steady clock (virtual on the headless host).
using Micros = std::int64_t;
inline constexpr Micros kForever = std::numeric_limits<Micros>::max();
// What open_display() gives when there is no display to use: the graphics error the
// game reports as "Graphics hardware not detected".
inline constexpr int kNoDisplay = grNotDetected;
// One refresh of a display that does not say: 60 a second.
inline constexpr Micros kCommonRefresh = 1'000'000 / 60;

// One entry of the PC keyboard buffer. A plain key has its character code in `ascii`;
// an extended key (arrows, F-keys, Alt+letter...) has ascii 0, and `scan` is the
// second code a program reads after the 0.
struct KeyStroke {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
};

// A key and the moment it is typed, on the clock of the run (milliseconds from the
// start, as a key script writes them, in microseconds).
struct ScriptedKey {
    KeyStroke key;
    Micros at = 0;
};

// Where a host hands the keys it receives: the platform's keyboard buffer.
class KeySink {
public:
    virtual void push(KeyStroke key) = 0;  // a key typed into a full buffer is dropped
    virtual void push(const Entry& entry) = 0;  // waits its turn among the keys, likewise
    virtual bool empty() const = 0;

protected:
    ~KeySink() = default;
};

// What a wait may be ended by besides its deadline.
enum class Wake {
    at_deadline,  // delay(): keys are still taken into the buffer, but do not end the wait
    on_key,  // a blocking key read or a poll: return as soon as the buffer has a key
};

// The seam between the game's platform and a real (or pretend) machine. This is all a
// host implements: a source of events (poll_events, the one place a run sleeps) and a
// sink of the frames shown (present), with the speaker and the text screen. When to
// sleep, how long and when to show a frame is the scheduler's (machine/scheduler.h). A
// quit request (window closed, SIGINT/SIGTERM, a replay that ran out of keys) is raised
// as ProgramExit from poll_events() or read_text_key().
class Host {
public:
    virtual ~Host() = default;

    // Opens the graphics display: 0, or one of the graphics kernel's error codes
    // (kNoDisplay when there is no display to use).
    virtual int open_display() = 0;
    virtual void close_display() = 0;

    // Shows the framebuffer now. `changes` are the boxes of what changed since the last
    // call (after open_display, all of the screen). The scheduler calls this when time
    // passes, at most once a refresh_interval(), and never with a half-drawn screen.
    virtual void present(const Framebuffer& frame, const FrameChanges& changes) = 0;
    virtual Micros refresh_interval() const { return kCommonRefresh; }
    // Whether a delay that would end before the display's next refresh may sleep on to
    // it: on a real clock, where every wake-up costs the processor, while nothing it
    // could show comes sooner (see Scheduler::delay). A virtual clock keeps every delay
    // to its own deadline.
    virtual bool wakes_at_refresh() const { return false; }

    // Takes in the events that come until `deadline` (on now()'s clock), sleeping, or,
    // with Wake::on_key, until `keys` is not empty: the keys and entries into `keys`.
    // Always pumps events; a deadline in the past means: pump and return.
    virtual void poll_events(Micros deadline, Wake wake, KeySink& keys) = 0;
    virtual Micros now() = 0;
    virtual std::int64_t calendar_seconds() = 0;  // whole seconds since 1970

    // The PC speaker: a square wave until silence().
    virtual void tone(unsigned hz) = 0;
    virtual void silence() = 0;

    // The text screen of text mode (before graphics start and after closegraph).
    virtual void clear_text() = 0;
    virtual void write_text(std::string_view text) = 0;
    virtual KeyStroke read_text_key() = 0;

    // What the game waits for now, in a few words ("press a key", "your move: ..."),
    // for a host to show beside the game's screen: a window's title, a page's help line.
    virtual void show_hint(std::string_view /*hint*/) {}
};

}  // namespace platform
