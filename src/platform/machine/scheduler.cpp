#include "platform/machine/scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/program.h"

namespace platform {

namespace {

constexpr Micros kMillisecond = 1000;

}  // namespace

Scheduler::Scheduler(Host& host, KeyboardBuffer& buffer, GraphicsKernel& kernel)
    : host_(host), buffer_(buffer), kernel_(kernel)
{}

Scheduler::~Scheduler() = default;

void Scheduler::record(std::int64_t start_time, RecordingSink::Keep keep)
{
    kind_ = ClockKind::recording;
    origin_ = host_.now();
    start_time_ = start_time;
    recording_.emplace(buffer_, std::move(keep));
    recording_->arrival = [this] { return arrival(); };
}

void Scheduler::play(std::int64_t start_time, std::vector<ScriptedKey> keys)
{
    kind_ = ClockKind::playback;
    origin_ = host_.now();
    start_time_ = start_time;
    playback_.emplace(std::move(keys));
}

// ---- showing the screen ----------------------------------------------------------------

void Scheduler::screen_opened()
{
    graphics_ = true;
    presenter_.forget();
    present_everything_ = true;
}

void Scheduler::wait_begins()
{
    if (graphics_ && kernel_.framebuffer().changes.any())
        presenter_.changed(host_.now());
}

void Scheduler::present()
{
    Framebuffer& frame = kernel_.framebuffer();
    FrameChanges changes = frame.take_changes();
    if (present_everything_)
        changes = FrameChanges::everything();
    present_everything_ = false;
    presenter_.set_refresh(host_.refresh_interval());
    host_.present(frame, changes);
    presenter_.shown(host_.now());
}

// Nothing is drawn while time passes, so the screen shown within a wait is the one the
// program left at its start: a change that falls due on the way is shown then. A wait
// that is over before it begins (a delay whose deadline passed while the program was
// late, as after a sleep to the display's refresh) shows nothing: the program is
// still catching up with the clock, and what it has drawn so far is not what a run
// on time would show now. It shows it at its first wait that does sleep, or once the
// change has waited a whole refresh, for a program that never catches up.
Micros Scheduler::before_sleep(Micros until)
{
    const Micros now = host_.now();
    if (const auto due = presenter_.due()) {
        if (*due > now)
            until = std::min(until, *due);
        else if (until > now || presenter_.is_overdue(now))
            present();
    }
    return until;
}

void Scheduler::sleep(Micros until, Wake wake, KeySink& keys) { host_.poll_events(before_sleep(until), wake, keys); }

// When a delay with `deadline` wakes. The display shows nothing new before its next
// refresh, so a delay that would end sooner may sleep on to that refresh (on a host
// where waking costs): the program then runs the steps whose deadlines have passed
// meanwhile straight through, their delays over at once, up to the step a run on time
// is at, and that is what the refresh shows. The title's 5 ms steps so wake the
// program once a refresh instead of three times, and the pace is kept (the pacer
// takes the lateness off the delays after). Never while the speaker sounds, whose
// delays time a beep; never in text mode, which shows no refresh.
Micros Scheduler::wake_time(Micros deadline)
{
    const Micros now = host_.now();
    if (!host_.wakes_at_refresh() || !graphics_ || tone_on_ || deadline <= now)
        return deadline;
    // Caught up with the clock: what is drawn now is what is due to be shown.
    if (presenter_.is_due(now))
        present();
    return std::max(deadline, presenter_.next_refresh().value_or(deadline));
}

// ---- the keys' way in ------------------------------------------------------------------

KeySink& Scheduler::events(std::optional<Micros> hand_over_at)
{
    switch (kind_) {
    case ClockKind::recording: recording_->at = hand_over_at; return *recording_;
    case ClockKind::playback: return *playback_;
    case ClockKind::live: break;
    }
    return buffer_;
}

// A key that ends a blocking read comes at its moment on the host's clock, but never
// at or before the wait point before it: the replay would hand it over there.
Micros Scheduler::arrival() const
{
    return std::max(moment_ + kMillisecond, (host_.now() - origin_) / kMillisecond * kMillisecond);
}

void Scheduler::stop_if_asked() const
{
    if (playback_->stop_asked())
        throw ProgramExit{kCompletedExit};
}

void Scheduler::out_of_keys()
{
    ran_out_ = true;
    throw ProgramExit{kOutOfKeysExit};
}

void Scheduler::play_until(Micros host_deadline)
{
    do {
        sleep(host_deadline, Wake::on_key, *playback_);
        stop_if_asked();
    } while (host_.now() < host_deadline);
}

// ---- the waits -------------------------------------------------------------------------

Micros Scheduler::delay_deadline(unsigned milliseconds)
{
    // The delay runs from its call: showing the screen at its start is part of the
    // wait (as the display's scan-out was for the original), not time added to it.
    // While the speaker sounds, the delay lasts its whole length: that is the beep's.
    return pacer_.begin(host_.now(), milliseconds, tone_on_);
}

void Scheduler::delay(Micros deadline, unsigned milliseconds)
{
    const Micros wake = wake_time(deadline);
    const Micros end = moment_ + static_cast<Micros>(milliseconds) * kMillisecond;
    if (kind_ == ClockKind::playback) {
        playback_->hand_over(moment_, buffer_);
        play_until(wake);
        moment_ = end;
        playback_->hand_over(moment_, buffer_);
    } else {
        // A host may return early (an event came in); the delay is over only at its
        // deadline.
        KeySink& keys = events(end);
        do
            sleep(wake, Wake::at_deadline, keys);
        while (host_.now() < wake);
        moment_ = end;
    }
    pacer_.end(deadline, host_.now());
}

void Scheduler::key_read_begins()
{
    if (!graphics_)
        take_events();
    else if (presenter_.pending())
        present();
}

void Scheduler::poll()
{
    if (presenter_.is_overdue(host_.now()))
        present();
    take_events();
}

void Scheduler::take_events()
{
    if (kind_ == ClockKind::playback)
        playback_->hand_over(moment_, buffer_);
    host_.poll_events(host_.now(), Wake::on_key, events(moment_));
    if (kind_ == ClockKind::playback) {
        stop_if_asked();
        if (buffer_.empty() && playback_->none_left())
            out_of_keys();
    }
}

void Scheduler::await_key()
{
    switch (kind_) {
    case ClockKind::live: sleep(kForever, Wake::on_key, buffer_); break;
    case ClockKind::recording:
        sleep(kForever, Wake::on_key, events(std::nullopt));
        if (recording_->at)
            moment_ = *recording_->at;
        break;
    case ClockKind::playback: {
        playback_->hand_over(moment_, buffer_);
        if (!buffer_.empty())
            return;
        if (playback_->none_left())
            out_of_keys();
        const Micros next = playback_->next_moment();
        play_until(origin_ + next);
        moment_ = std::max(moment_, next);
        playback_->hand_over(moment_, buffer_);
        break;
    }
    }
}

KeyStroke Scheduler::text_key()
{
    switch (kind_) {
    case ClockKind::live: break;
    case ClockKind::recording: {
        const KeyStroke key = host_.read_text_key();
        moment_ = arrival();
        recording_->kept_at_once({key, moment_});
        return key;
    }
    case ClockKind::playback: {
        if (playback_->none_left())
            out_of_keys();
        const ScriptedKey next = playback_->take_next();
        moment_ = std::max(moment_, next.at);
        return next.key;
    }
    }
    return host_.read_text_key();
}

void Scheduler::clock_step(Micros step)
{
    const Micros until = (host_.now() / step + 1) * step;
    const Micros end = next_step(step);
    if (kind_ == ClockKind::playback) {
        playback_->hand_over(moment_, buffer_);
        play_until(until);
        moment_ = end;
        playback_->hand_over(moment_, buffer_);
        return;
    }
    KeySink& keys = events(end);
    do
        sleep(until, Wake::at_deadline, keys);
    while (host_.now() < until);
    moment_ = end;
}

std::int64_t Scheduler::calendar_seconds()
{
    if (kind_ == ClockKind::live)
        return host_.calendar_seconds();
    return start_time_ + moment_ / 1'000'000;
}

}  // namespace platform
