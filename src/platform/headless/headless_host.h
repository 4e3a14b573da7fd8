#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/keyboard/key_script.h"
#include "platform/headless/text_screen.h"
#include "platform/host.h"
#include "platform/program.h"

namespace platform {

// A change of the speaker at a moment of the virtual clock; hz 0 is silence.
struct ToneChange {
    Micros at;
    unsigned hz;
};

// A machine without a screen, a keyboard or a speaker, for tests and the replay tool.
// Its clock is virtual: a wait moves it straight to the deadline (or to the next key),
// so delays cost no real time. Keys are scripted to arrive at virtual moments. The
// calendar starts at a settable second (kDefaultStartTime unless set) and goes on with
// the virtual clock. It keeps a log of the speaker, an 80x25 text screen and, when
// asked, the screen as shown.
//
// A wait for a key when the buffer is empty and no scripted key is left to come would
// never end, so it ends the run instead: ProgramExit{kOutOfKeysExit}, and
// keys_exhausted() tells it happened.
class HeadlessHost : public Host {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    // Set-up.
    void set_display_result(int code) { display_result_ = code; }  // 0: there is a display
    void set_start_time(std::int64_t seconds_since_1970) { start_time_ = seconds_since_1970; }
    void add_key(KeyStroke key, Micros at = 0);  // in order of time; an earlier one is typed now
    void add_keys(const std::vector<ScriptedKey>& keys);
    void advance(Micros micros) { now_ += micros; }  // time passing outside a wait
    void set_refresh_interval(Micros refresh) { refresh_ = refresh; }  // of the pretend display
    // Whether present() keeps the screen as shown for presented() (off unless asked:
    // a run that never looks saves the copying).
    void keep_presented_frames(bool keep) { keep_frames_ = keep; }
    // Called after each wait with the virtual time it began and ended at.
    std::function<void(Micros from, Micros to)> on_time_passed;

    // What happened.
    bool display_open() const { return display_open_; }
    // The screen as last shown, when frames are kept; null before the first showing
    // and after the display closed.
    const Framebuffer* presented() const { return presented_.get(); }
    std::size_t presents() const { return presents_; }
    Micros last_present_at() const { return last_present_at_; }
    const std::vector<ToneChange>& tones() const { return tones_; }
    void forget_tones() { tones_.clear(); }  // the log starts afresh (a host kept for many runs)
    unsigned tone_playing() const { return tone_hz_; }  // 0: silent
    const TextScreen& text() const { return text_; }
    std::size_t keys_left() const { return keys_.size(); }
    bool keys_exhausted() const { return keys_exhausted_; }

    // Host.
    int open_display() override;
    void close_display() override;
    void present(const Framebuffer& frame, const FrameChanges& changes) override;
    void poll_events(Micros deadline, Wake wake, KeySink& keys) override;
    Micros now() override { return now_; }
    Micros refresh_interval() const override { return refresh_; }
    std::int64_t calendar_seconds() override;
    void tone(unsigned hz) override;
    void silence() override;
    void clear_text() override;
    void write_text(std::string_view text) override;
    KeyStroke read_text_key() override;

private:
    void deliver_until(Micros moment, KeySink& keys);
    void pass_time(Micros deadline, Wake wake, KeySink& keys);
    [[noreturn]] void out_of_keys();

    int display_result_ = 0;
    bool display_open_ = false;
    std::int64_t start_time_ = kDefaultStartTime;
    Micros now_ = 0;
    Micros refresh_ = kCommonRefresh;
    std::deque<ScriptedKey> keys_;
    bool keys_exhausted_ = false;
    bool keep_frames_ = false;
    std::unique_ptr<Framebuffer> presented_;
    std::size_t presents_ = 0;
    Micros last_present_at_ = -1;
    std::vector<ToneChange> tones_;
    unsigned tone_hz_ = 0;
    TextScreen text_;
};

}  // namespace platform
