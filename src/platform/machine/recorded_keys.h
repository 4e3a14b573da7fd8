#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard/keyboard_buffer.h"
#include "platform/keyboard/key_script.h"

namespace platform {

// Recording and playback sit on the stream of the host's events, between the host and
// the keyboard buffer; the scheduler keeps the time (see scheduler.h) and tells them
// the moment of the time line each wait hands its keys over at.

// A recording: the host's keys go into the buffer as they come, and each is kept with
// the moment of the time line at which a replay hands it over at the same wait point:
// `at`, set by the scheduler for the wait under way (the end of the delay or of the step
// of the calendar it came in, the moment of the poll that took it), or, for a key that
// ends a blocking read, the moment it came (`arrival`, asked once a wait). An entry (a
// tap, a controller's press) is kept as the keys it typed, at the moment it came, once
// a read has taken it; the keys that came after it wait for it, so the recording keeps
// their order.
class RecordingSink final : public KeySink, private EntryWatch {
public:
    using Keep = std::function<void(const ScriptedKey&)>;

    RecordingSink(KeyboardBuffer& buffer, Keep keep);
    ~RecordingSink();
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    // The moment the keys of the wait under way are handed over at; unset: as they come.
    std::optional<Micros> at;
    // When a key comes now, on the time line, for a wait whose moment `at` leaves unset.
    std::function<Micros()> arrival;

    void push(KeyStroke key) override;
    void push(const Entry& entry) override;
    bool empty() const override { return buffer_.empty(); }
    // A key of the text screen, taken at `moment`: kept at once.
    void kept_at_once(const ScriptedKey& key) { keep_(key); }

private:
    Micros moment();
    void came(const ScriptedKey& key);
    void typed(const EntryKeys& keys) override;

    KeyboardBuffer& buffer_;
    Keep keep_;
    // What came and is not kept yet: an entry no read has taken, and what came after it.
    std::vector<ScriptedKey> waiting_;
};

// A playback: the recorded keys are handed over as the time line reaches them, and the
// host's own keys go nowhere, except Esc, which asks to stop.
class PlaybackKeys final : public KeySink {
public:
    explicit PlaybackKeys(std::vector<ScriptedKey> keys) : keys_(keys.begin(), keys.end()) {}

    // The recorded keys up to `moment` go into `buffer`.
    void hand_over(Micros moment, KeySink& buffer);
    bool none_left() const { return keys_.empty(); }
    Micros next_moment() const { return keys_.front().at; }
    ScriptedKey take_next();
    bool stop_asked() const { return stop_; }

    // The host's keys: nothing but a look out for Esc, which it reports as a key
    // waiting, so that any wait ends at once.
    void push(KeyStroke key) override;
    void push(const Entry& /*entry*/) override {}
    bool empty() const override { return !stop_; }

private:
    std::deque<ScriptedKey> keys_;
    bool stop_ = false;
};

}  // namespace platform
