/*
 * Plays a machine on a virtual clock: a wait moves now_ forward instead of sleeping, and scripted
 * keys leave a time-ordered queue as their moments come. poll_events hands due keys to the sink
 * through pass_time, while read_text_key takes the front key straight from the same queue. Either
 * ends the run through out_of_keys when it needs a key and none is left.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>

#include "platform/program.h"

namespace platform {

HeadlessHost::HeadlessHost() = default;
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::add_key(KeyStroke key, Micros at)
{
    // Raising an early moment to the last queued one keeps the queue sorted, so deliver_until need
    // look only at the front: 500 added after 900 becomes 900.
    if (!keys_.empty())
        at = std::max(at, keys_.back().at);
    keys_.push_back({key, at});
}

void HeadlessHost::add_keys(const std::vector<ScriptedKey>& keys)
{
    for (const ScriptedKey& key : keys)
        add_key(key.key, key.at);
}

int HeadlessHost::open_display()
{
    if (display_result_ == 0)
        display_open_ = true;
    return display_result_;
}

void HeadlessHost::close_display()
{
    display_open_ = false;
    presented_.reset();
}

void HeadlessHost::present(const Framebuffer& frame, const FrameChanges& changes)
{
    if (keep_frames_) {
        // Only what changed is copied, as a window would send it.
        if (!presented_) {
            // The first frame after opening is copied whole, as there is no earlier picture for
            // the boxes to patch.
            presented_ = std::make_unique<Framebuffer>(frame);
        } else {
            for (const Box& box : changes.boxes())
                for (int y = box.top; y < box.top + box.height; ++y) {
                    const auto start = Framebuffer::index(box.left, y);
                    std::copy_n(&frame.pixels[start], box.width, &presented_->pixels[start]);
                }
        }
    }
    ++presents_;
    last_present_at_ = now_;
}

void HeadlessHost::deliver_until(Micros moment, KeySink& keys)
{
    while (!keys_.empty() && keys_.front().at <= moment) {
        keys.push(keys_.front().key);
        keys_.pop_front();
    }
}

void HeadlessHost::out_of_keys()
{
    keys_exhausted_ = true;
    throw ProgramExit{kOutOfKeysExit};
}

void HeadlessHost::poll_events(Micros deadline, Wake wake, KeySink& keys)
{
    // Kept because pass_time moves now_; if it throws, the callback is skipped.
    const Micros from = now_;
    pass_time(deadline, wake, keys);
    if (on_time_passed)
        on_time_passed(from, now_);
}

void HeadlessHost::pass_time(Micros deadline, Wake wake, KeySink& keys)
{
    deliver_until(now_, keys);
    if (wake == Wake::on_key) {
        if (!keys.empty())
            return;
        if (keys_.empty())
            out_of_keys();
        // With now_ 100, a key at 300 and deadline 500, the clock stops at 300; a key exactly at
        // the deadline is delivered below.
        if (keys_.front().at < deadline) {
            now_ = std::max(now_, keys_.front().at);
            deliver_until(now_, keys);
            return;
        }
    }
    // A past deadline leaves the clock alone, so it never runs backwards here.
    if (deadline > now_) {
        now_ = deadline;
        deliver_until(now_, keys);
    }
}

std::int64_t HeadlessHost::calendar_seconds() { return start_time_ + now_ / 1'000'000; }

void HeadlessHost::tone(unsigned hz)
{
    tone_hz_ = hz;
    tones_.push_back({now_, hz});
}

void HeadlessHost::silence()
{
    tone_hz_ = 0;
    tones_.push_back({now_, 0});
}

void HeadlessHost::clear_text() { text_.clear(); }

void HeadlessHost::write_text(std::string_view text) { text_.write(text); }

KeyStroke HeadlessHost::read_text_key()
{
    if (keys_.empty())
        out_of_keys();
    const ScriptedKey next = keys_.front();
    keys_.pop_front();
    // A key already due is read without moving the clock.
    now_ = std::max(now_, next.at);
    return next.key;
}

}  // namespace platform
