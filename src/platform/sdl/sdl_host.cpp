#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/program.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_error.h"
#include "platform/sdl/video_drivers.h"
#include "platform/system/sleep.h"

namespace platform::sdl {

namespace {

// The longest single sleep; a deadline further off is slept towards in steps.
constexpr Micros kLongestSleep = 60'000'000;

// The longest a short sleep of a delay goes without looking at the display's events.
constexpr Micros kPumpInterval = 10'000;
// On X11, where a wait wakes for the display's events, the longest a run of wake-ups
// goes without pumping all the same: for what SDL takes in on its own at a pump.
constexpr Micros kX11PumpInterval = 250'000;

constexpr const char* kTitle = "Tic Tac Toe";

int milliseconds_until(Micros span) { return static_cast<int>((std::min(span, kLongestSleep) + 999) / 1000); }

}  // namespace

SdlHost::Library::Library()
{
    // Quitting on a signal is ours to handle (see QuitSignals), not SDL's.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_APP_NAME, "Tic Tac Toe");
    // A game that waits at a prompt for as long as the player likes should not keep
    // the screen saver away, nor switch off the desktop's compositor.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // On Windows, pixels of its own at any display scaling, so that the picture stays a
    // whole multiple and sharp instead of being stretched by the system.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    choose_video_drivers();
    initialised = SDL_Init(0) == 0;
    if (!initialised) {
        report_sdl_failure("cannot start SDL");
    }
}

SdlHost::Library::~Library()
{
    if (initialised) {
        SDL_Quit();
    }
}

SdlHost::SdlHost(QuitSignals& signals, const Settings& settings)
    : signals_(signals), text_(signals), settings_(settings)
{
    speaker_.mute(!settings.sound);
}

std::unique_ptr<GameHost> SdlHost::make(QuitSignals& signals, const Settings& settings)
{
    return std::make_unique<SdlHost>(signals, settings);
}

SdlHost::~SdlHost() { close_display(); }

int SdlHost::open_display()
{
    if (window_) {
        return 0;
    }
    auto window = std::make_unique<Window>();
    if (const int error = window->open(settings_); error != 0) {
        return error;
    }
    window_ = std::move(window);
    display_talked_ = true;
    x11_.emplace(window_->handle());
    refresh_ = window_->refresh_interval();
    if (wake_event_ == 0) {
        wake_event_ = SDL_RegisterEvents(1);
    }
    if (wake_event_ == static_cast<Uint32>(-1)) {
        report_sdl_failure("no wake-up event: a signal is noticed only at the next event or deadline");
    } else {
        signals_.set_wake([type = wake_event_] {
            SDL_Event event{};
            event.type = type;
            SDL_PushEvent(&event);
        });
    }
    SDL_StartTextInput();
    show_title();
    return 0;
}

void SdlHost::show_hint(std::string_view hint)
{
    hint_ = hint;
    show_title();
}

void SdlHost::show_title()
{
    if (window_ && !hint_.empty()) {
        const std::string title = std::string(kTitle) + " - " + hint_;
        SDL_SetWindowTitle(window_->handle(), title.c_str());
        display_talked_ = true;
    }
}

void SdlHost::close_display()
{
    if (window_) {
        settings_left_ = window_->settings_now(settings_);
    }
    signals_.set_wake({});
    x11_.reset();
    window_.reset();
}

void SdlHost::present(const Framebuffer& frame, const FrameChanges& changes)
{
    if (window_) {
        window_->show(frame, changes);
        display_talked_ = true;
    }
}

void SdlHost::poll_events(Micros deadline, Wake wake, KeySink& keys)
{
    // The game waits two hundred times a second in its animations, and every pump of
    // the display's event queue costs a handful of system calls, even when nothing has
    // come. So the queue is pumped at every poll and key wait, and otherwise only when
    // something may have come. On X11 a wait sleeps on the display's connection itself
    // and pumps when the connection has something to read or Xlib or SDL hold events
    // already (looked at before it sleeps: a wait that is over at once looks at
    // nothing), or at a wake-up when the last pump is kX11PumpInterval ago. Elsewhere a
    // short sleep within a delay is a plain sleep to the exact moment, and the queue is
    // pumped for a wait that is over before it began and at least every kPumpInterval;
    // long sleeps wait on the queue itself (SDL_WaitEventTimeout pumps before it
    // sleeps, so not again after a quiet one).
    // A controller's presses come through nothing a wait sleeps on, so while there may be
    // one, the wait wakes to pump as often as it asks.
    const bool on_x11 = window_ && x11_ && x11_->available();
    const std::optional<Micros> controller_poll = controllers_.poll_interval();
    bool pump = wake == Wake::on_key || (!on_x11 && now() >= deadline);
    for (;;) {
        const Micros interval =
            std::min(on_x11 ? kX11PumpInterval : kPumpInterval, controller_poll.value_or(kLongestSleep));
        if (window_ && (pump || now() - last_pump_ >= interval)) {
            pump_events(keys);
        }
        pump = false;
        quit_if_asked();
        if (wake == Wake::on_key && !keys.empty()) {
            return;
        }

        const Micros t = now();
        speaker_.close_if_idle(t);
        if (t >= deadline) {
            return;
        }
        Micros until = std::min(deadline, t + kLongestSleep);
        if (const auto due = speaker_.close_due()) {
            until = std::min(until, *due);
        }
        if (window_ && controller_poll) {
            until = std::min(until, std::max(t + 1, last_pump_ + *controller_poll));
        }
        if (until <= t) {
            continue;
        }
        if (!window_) {
            sleep_for(until - t);  // no window to wake us; a signal ends it early
        } else if (on_x11) {
            // What was read off the connection already would not wake the sleep. Only
            // talking to the display reads it (a showing, a pump): after a sleep that
            // found nothing to read, the queues are as empty as they were.
            pump = (display_talked_ && display_has_events()) || x11_->wait(until, quit_fd());
        } else if (wake == Wake::at_deadline && until - t < kPumpInterval) {
            sleep_until(std::min(until, last_pump_ + kPumpInterval));
        } else if (SDL_Event event; SDL_WaitEventTimeout(&event, milliseconds_until(until - t))) {
            handle(event, keys);
        } else {
            last_pump_ = now();
        }
    }
}

// Takes in every event that has come, pumping once.
void SdlHost::pump_events(KeySink& keys)
{
    SDL_PumpEvents();
    std::array<SDL_Event, 16> events{};
    for (;;) {
        const int taken =
            SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (taken <= 0) {
            break;
        }
        for (int n = 0; n < taken; ++n) {
            handle(events[static_cast<std::size_t>(n)], keys);
        }
    }
    last_pump_ = now();
    display_talked_ = true;
}

// Whether events wait that a sleep on the X connection would not notice: in SDL's
// queue (one of its own, or pushed by another thread) or in Xlib's, read off the
// connection already. SDL's update of the window waits for the server's answer, and
// Xlib queues the events that came with it.
bool SdlHost::display_has_events()
{
    display_talked_ = false;
    return x11_->queued() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

int SdlHost::quit_fd() const
{
#ifdef _WIN32
    return -1;  // no X11 there
#else
    return signals_.ready_fd();
#endif
}

void SdlHost::handle(const SDL_Event& event, KeySink& keys)
{
    switch (event.type) {
    case SDL_QUIT: window_closed_ = true; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: window_closed_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: window_->redraw(); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: refresh_ = window_->refresh_interval(); break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: window_->redraw(); break;
    case SDL_KEYDOWN:
        if (is_screenshot_key(event.key.keysym)) {
            keyboard_.claim_text();  // like the PC's Print Screen, it never reaches the program
            if (!event.key.repeat && window_->screen()) {
                save_screenshot(*window_->screen());  // the screen as the user sees it
            }
        } else if (is_fullscreen_toggle(event.key.keysym)) {
            keyboard_.claim_text();
            if (!event.key.repeat) {
                window_->toggle_fullscreen();
            }
        } else if (const ByEarKey by_ear = by_ear_key(event.key.keysym); by_ear != ByEarKey::none) {
            if (!event.key.repeat && on_by_ear_key) {
                on_by_ear_key(by_ear);
            }
            // Ctrl silences and still goes on to be the modifier it is.
            if (by_ear == ByEarKey::stop) {
                if (const auto key = keyboard_.key_down(event.key.keysym)) {
                    keys.push(*key);
                }
            } else {
                keyboard_.claim_text();
            }
        } else if (const auto key = keyboard_.key_down(event.key.keysym)) {
            keys.push(*key);
        }
        break;
    case SDL_TEXTINPUT:
        for (const KeyStroke key : keyboard_.text(event.text.text)) {
            keys.push(key);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
        if (const auto entry = controllers_.handle(event)) {
            keys.push(*entry);
        }
        break;
    default: break;  // the wake-up event only ends the sleep; quit_if_asked() does the rest
    }
}

void SdlHost::quit_if_asked()
{
    if (const int signal_number = signals_.pending(); signal_number != 0) {
        throw ProgramExit{exit_code_for_signal(signal_number)};
    }
    if (window_closed_) {
        throw ProgramExit{kWindowClosedExitCode};
    }
}

Micros SdlHost::now()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SdlHost::calendar_seconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SdlHost::tone(unsigned hz) { speaker_.tone(hz, now()); }

void SdlHost::silence() { speaker_.silence(now()); }

void SdlHost::clear_text() { text_.clear(); }

void SdlHost::write_text(std::string_view text) { text_.write(text); }

KeyStroke SdlHost::read_text_key()
{
    quit_if_asked();
    const KeyStroke key = text_.read_key();
    quit_if_asked();
    return key;
}

}  // namespace platform::sdl
