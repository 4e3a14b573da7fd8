#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/machine/run_clock.h"

namespace platform {

// The time line of a run as the replay tool keeps it: it starts at 0; a delay lasts
// exactly its length, a poll of the keyboard no time at all, a blocking read until its
// key comes, a wait for the calendar goes in 10 ms steps of its grid; the calendar is
// the start time and the whole seconds of the time line. A key typed at a moment of
// this time line reaches the keyboard buffer at the first wait point that gets there.
// So a run whose keys are handed over at the same wait points, and whose calendar
// reads the same, is the same run: the same screens, texts, files and exit code.
class KeyTimeline : public RunClock {
public:
    KeyTimeline(Host& host, KeyboardBuffer& buffer, std::int64_t start_time);

    Micros moment() const { return moment_; }  // on the time line, a whole millisecond
    std::int64_t start_time() const { return start_time_; }
    std::int64_t calendar_seconds() override;

protected:
    // The next moment of the step grid after the present one.
    Micros next_step(Micros step) const { return (moment_ / step + 1) * step; }
    // The host's clock at `moment` of the time line.
    Micros on_host_clock(Micros moment) const { return origin_ + moment; }
    Micros elapsed() const { return host_.now() - origin_; }

    Micros moment_ = 0;

private:
    Micros origin_;
    std::int64_t start_time_;
};

// Records a live run: the host's keys go into the buffer as they come, and each is
// kept with the moment of the time line at which a replay hands it over at the same
// wait point: the end of the delay or of the step of the calendar it came in, the
// moment of the poll that took it, and for a key that ends a blocking read the
// moment it came (on the host's clock from the start, and after the wait before).
// The program's calendar is the time line's, which keeps within a second or so of the
// clock on the wall (the drawing between delays is not on the time line).
// An entry (a tap, a controller's press) is kept as the keys it typed, at the moment it
// came, once a read has taken it; the keys that came after it wait for it, so the
// recording keeps their order.
class KeyRecorder final : public KeyTimeline, private EntryWatch {
public:
    using Keep = std::function<void(const ScriptedKey&)>;

    KeyRecorder(Host& host, KeyboardBuffer& buffer, std::int64_t start_time, Keep keep);
    ~KeyRecorder() override { buffer_.unwatch_entries(this); }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    void delay(Micros deadline, unsigned milliseconds) override;
    void poll() override;
    void await_key() override;
    KeyStroke text_key() override;
    void clock_step(Micros step) override;

private:
    // The buffer as the host sees it: every key it takes is kept, at `at` or, when that
    // is not set, at the moment it came.
    class Stamp final : public KeySink {
    public:
        explicit Stamp(KeyRecorder& recorder) : recorder_(recorder) {}
        void push(KeyStroke key) override;
        void push(const Entry& entry) override;
        bool empty() const override { return recorder_.buffer_.empty(); }
        Micros moment();
        std::optional<Micros> at;

    private:
        KeyRecorder& recorder_;
    };
    Micros arrival() const;
    void came(const ScriptedKey& key);
    void typed(const EntryKeys& keys) override;

    // What came and is not kept yet: an entry no read has taken, and what came after it.
    std::vector<ScriptedKey> waiting_;
    Keep keep_;
    Stamp stamp_{*this};
};

// Plays a recording on a live host, at its pace: the recorded keys are handed over as
// the time line reaches them, the host's clock keeping to the time line's, and the
// host's own keys go nowhere, except Esc, which ends the run (exit code 0; a closed
// window or a signal end it as always). When the program waits for a key and the
// recording has none left, the run ends with kOutOfKeysExit, as a replay does.
class KeyPlayback final : public KeyTimeline {
public:
    KeyPlayback(Host& host, KeyboardBuffer& buffer, std::int64_t start_time, std::vector<ScriptedKey> keys);

    bool ran_out() const { return ran_out_; }

    void delay(Micros deadline, unsigned milliseconds) override;
    void poll() override;
    void await_key() override;
    KeyStroke text_key() override;
    void clock_step(Micros step) override;

private:
    // What the host's keys go into: nothing but a look out for Esc, which it reports
    // as a key waiting, so that any wait ends at once.
    class Watch final : public KeySink {
    public:
        void push(KeyStroke key) override;
        void push(const Entry& /*entry*/) override {}
        bool empty() const override { return !stop; }
        bool stop = false;
    };
    void hand_over();
    void wait_until(Micros host_deadline);
    void stop_if_asked() const;
    [[noreturn]] void over();

    std::deque<ScriptedKey> keys_;
    Watch watch_;
    bool ran_out_ = false;
};

}  // namespace platform
