#include "platform/web/web_host.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/web/browser.h"
#include "platform/input/page_input.h"

namespace platform {

namespace {

// A program that polls without ever waiting (a deadline already past) still lets the
// browser run this often, so the page stays responsive.
constexpr Micros kLongestWithoutYield = 16'000;

}  // namespace

int WebHost::open_display() { return browser::open_canvas() ? 0 : kNoDisplay; }

void WebHost::close_display() { browser::close_canvas(); }

// The machine shows the screen only when time passes, at most once a refresh, so it is
// drawn on the canvas at once: the canvas then holds that screen whatever the program
// draws before the page next paints. The framebuffer's changed boxes are all that goes:
// the page compares nothing.
void WebHost::present(const Framebuffer& frame, const FrameChanges& changes)
{
    if (!changes.any())
        return;
    update_.take(frame, changes);
    browser::show(frame.pixels.data(), update_);
}

Micros WebHost::now() { return static_cast<Micros>(browser::now_ms() * 1000.0); }

std::int64_t WebHost::calendar_seconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void WebHost::take_keys(KeySink& keys)
{
    for (int code = browser::take_key(); code >= 0; code = browser::take_key()) {
        const PageInput input = page_input(code);
        if (input.key)
            keys.push(*input.key);
        else if (input.entry)
            keys.push(*input.entry);
    }
}

void WebHost::poll_events(Micros deadline, Wake wake, KeySink& keys)
{
    take_keys(keys);
    const bool until_key = wake == Wake::on_key;
    Micros now = this->now();
    if (deadline <= now) {
        if (now - last_yield_ >= kLongestWithoutYield) {
            browser::yield_to_browser();
            last_yield_ = this->now();
            take_keys(keys);
        }
        return;
    }
    while (!(until_key && !keys.empty()) && now < deadline) {
        // Whole milliseconds, rounded up: a timer never fires early, so one sleep
        // normally reaches the deadline.
        const double milliseconds = deadline == kForever ? std::numeric_limits<double>::infinity()
                                                         : std::ceil(static_cast<double>(deadline - now) / 1000.0);
        browser::sleep_for(milliseconds, until_key);
        now = last_yield_ = this->now();
        take_keys(keys);
    }
}

void WebHost::tone(unsigned hz) { browser::start_tone(hz); }
void WebHost::silence() { browser::stop_tone(); }

void WebHost::clear_text() { browser::clear_text(); }
void WebHost::write_text(std::string_view text) { browser::write_text(text); }

void WebHost::show_hint(std::string_view hint) { browser::show_hint(hint); }

KeyStroke WebHost::read_text_key()
{
    // The text screen reads keys; an entry there is any key, as at any read without echo.
    for (;;) {
        const int code = browser::take_key();
        if (code >= kCellInput)
            return KeyStroke{' ', 0};
        if (code >= 0)
            return KeyStroke{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>((code >> 8) & 0xFF)};
        browser::sleep_for(std::numeric_limits<double>::infinity(), true);
        last_yield_ = now();
    }
}

}  // namespace platform
