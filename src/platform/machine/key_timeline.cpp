#include "platform/machine/key_timeline.h"

#include <algorithm>
#include <utility>

#include "platform/program.h"

namespace platform {

namespace {

constexpr Micros kMillisecond = 1000;
constexpr std::uint8_t kEsc = 27;

// Where an entry waits among the keys of a recording: 0 and then 0, which no PC key sends.
constexpr KeyStroke kEntryPlace{0, 0};
bool is_entry_place(const ScriptedKey& waiting) { return waiting.key.ascii == 0 && waiting.key.scan == 0; }

}  // namespace

KeyTimeline::KeyTimeline(Host& host, KeyboardBuffer& buffer, std::int64_t start_time)
    : RunClock(host, buffer), origin_(host.now()), start_time_(start_time)
{}

std::int64_t KeyTimeline::calendar_seconds() { return start_time_ + moment_ / 1'000'000; }

// ---- recording -------------------------------------------------------------------------

KeyRecorder::KeyRecorder(Host& host, KeyboardBuffer& buffer, std::int64_t start_time, Keep keep)
    : KeyTimeline(host, buffer, start_time), keep_(std::move(keep))
{
    buffer_.watch_entries(this);
}

// Keys that come in one wait come together: the first one's moment is theirs too.
Micros KeyRecorder::Stamp::moment()
{
    if (!at)
        at = recorder_.arrival();
    return *at;
}

void KeyRecorder::Stamp::push(KeyStroke key)
{
    recorder_.buffer_.push(key);
    recorder_.came({key, moment()});
}

void KeyRecorder::Stamp::push(const Entry& entry)
{
    // An entry that finds the buffer full is lost, as a key is: no read will take it.
    if (recorder_.buffer_.full())
        return;
    recorder_.buffer_.push(entry);
    recorder_.came({kEntryPlace, moment()});
}

void KeyRecorder::came(const ScriptedKey& key)
{
    if (waiting_.empty() && !is_entry_place(key))
        keep_(key);
    else
        waiting_.push_back(key);
}

// Entries are typed in the order they came, and only keys wait behind the first one
// waiting: the entry typed is the first in line.
void KeyRecorder::typed(const EntryKeys& keys)
{
    if (waiting_.empty())
        return;
    const Micros at = waiting_.front().at;
    for (const std::uint8_t code : keys)
        keep_({KeyStroke{code, 0}, at});
    auto next = waiting_.begin() + 1;
    for (; next != waiting_.end() && !is_entry_place(*next); ++next)
        keep_(*next);
    waiting_.erase(waiting_.begin(), next);
}

// A key that ends a blocking read comes at its moment on the host's clock, but never
// at or before the wait point before it: the replay would hand it over there.
Micros KeyRecorder::arrival() const
{
    // With moment_ at 5,000, a key at 7,400 elapsed gets 7,000, but one at 5,300 gets 6,000, not
    // 5,000.
    return std::max(moment_ + kMillisecond, elapsed() / kMillisecond * kMillisecond);
}

void KeyRecorder::delay(Micros deadline, unsigned milliseconds)
{
    const Micros end = moment_ + static_cast<Micros>(milliseconds) * kMillisecond;
    // Set before sleeping, because the host pushes keys into the stamp during the wait.
    stamp_.at = end;
    do
        sleep(deadline, Wake::at_deadline, stamp_);
    while (host_.now() < deadline);
    moment_ = end;
}

void KeyRecorder::poll()
{
    stamp_.at = moment_;
    host_.wait(host_.now(), Wake::on_key, stamp_);
}

void KeyRecorder::await_key()
{
    // Left unset so that the first key pushed works out its own arrival; if still unset after the
    // sleep, no key came and moment_ stays.
    stamp_.at.reset();
    sleep(kForever, Wake::on_key, stamp_);
    if (stamp_.at)
        moment_ = *stamp_.at;
}

KeyStroke KeyRecorder::text_key()
{
    const KeyStroke key = host_.read_text_key();
    moment_ = arrival();
    keep_({key, moment_});
    return key;
}

void KeyRecorder::clock_step(Micros step)
{
    const Micros end = next_step(step);
    stamp_.at = end;
    // The sleep ends on the host clock's grid, while end lies on the time line's; the two need not
    // coincide.
    const Micros until = (host_.now() / step + 1) * step;
    do
        sleep(until, Wake::at_deadline, stamp_);
    while (host_.now() < until);
    moment_ = end;
}

// ---- playback --------------------------------------------------------------------------

KeyPlayback::KeyPlayback(Host& host, KeyboardBuffer& buffer, std::int64_t start_time, std::vector<ScriptedKey> keys)
    : KeyTimeline(host, buffer, start_time), keys_(keys.begin(), keys.end())
{}

void KeyPlayback::Watch::push(KeyStroke key)
{
    if (key.ascii == kEsc)
        stop = true;
}

void KeyPlayback::hand_over()
{
    // Only the front is looked at, so the keys must be in order of their moments.
    while (!keys_.empty() && keys_.front().at <= moment_) {
        buffer_.push(keys_.front().key);
        keys_.pop_front();
    }
}

void KeyPlayback::stop_if_asked() const
{
    if (watch_.stop)
        throw ProgramExit{0};
}

void KeyPlayback::over()
{
    ran_out_ = true;
    throw ProgramExit{kOutOfKeysExit};
}

// Waits on the host until its clock reads `host_deadline`, watching for Esc.
void KeyPlayback::wait_until(Micros host_deadline)
{
    // Sleeps at least once even when the deadline has passed, so Esc is noticed in a run that
    // lags.
    do {
        sleep(host_deadline, Wake::on_key, watch_);
        stop_if_asked();
    } while (host_.now() < host_deadline);
}

void KeyPlayback::delay(Micros deadline, unsigned milliseconds)
{
    hand_over();
    wait_until(deadline);
    moment_ += static_cast<Micros>(milliseconds) * kMillisecond;
    hand_over();
}

void KeyPlayback::poll()
{
    hand_over();
    host_.wait(host_.now(), Wake::on_key, watch_);
    stop_if_asked();
    // With nothing buffered or left to come, a program that polls in a loop would never end.
    if (buffer_.empty() && keys_.empty())
        over();
}

void KeyPlayback::await_key()
{
    hand_over();
    if (!buffer_.empty())
        return;
    if (keys_.empty())
        over();
    const Micros next = keys_.front().at;
    wait_until(on_host_clock(next));
    moment_ = std::max(moment_, next);
    hand_over();
}

KeyStroke KeyPlayback::text_key()
{
    if (keys_.empty())
        over();
    // Given at once, without waiting for its moment on the host's clock; moment_ jumps forward to
    // it but never back.
    const ScriptedKey next = keys_.front();
    keys_.pop_front();
    moment_ = std::max(moment_, next.at);
    return next.key;
}

void KeyPlayback::clock_step(Micros step)
{
    hand_over();
    wait_until((host_.now() / step + 1) * step);
    moment_ = next_step(step);
    hand_over();
}

}  // namespace platform
