#pragma once

#include <SDL_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/sdl/controllers.h"
#include "platform/sdl/key_map.h"
#include "platform/system/quit_signals.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11_events.h"
#include "platform/terminal/terminal_text.h"

namespace platform::sdl {

// The exit code of a run ended by closing the window: 129, what a shell reports for
// SIGHUP, the signal a terminal sends when its own window is closed.
inline constexpr int kWindowClosedExitCode = 129;

// The real machine: a window for the graphics screen, the keyboard, the PC speaker on
// the sound card, the steady and calendar clocks, and the terminal that started the
// program as the text screen.
class SdlHost final : public Host {
public:
    explicit SdlHost(QuitSignals& signals);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Where and how the window opens, and whether the speaker sounds: before open_display.
    void use_settings(const Settings& settings);
    // The settings as the window left them (see Window::settings_now), once a window
    // was open; nothing when none ever was.
    const std::optional<Settings>& settings_left() const { return settings_left_; }

    // The player pressed one of the keys for playing by ear (see by_ear_key).
    std::function<void(ByEarKey)> on_by_ear_key;

    int open_display() override;
    void close_display() override;
    void present(const Framebuffer& frame, const FrameChanges& changes) override;
    Micros refresh_interval() const override { return refresh_; }
    bool wakes_at_refresh() const override { return true; }
    void wait(Micros deadline, Wake wake, KeySink& keys) override;
    Micros now() override;
    std::int64_t calendar_seconds() override;
    void tone(unsigned hz) override;
    void silence() override;
    void clear_text() override;
    void write_text(std::string_view text) override;
    KeyStroke read_text_key() override;
    // In the window's title, after the game's name.
    void show_hint(std::string_view hint) override;

private:
    void show_title();
    void handle(const SDL_Event& event, KeySink& keys);
    void pump_events(KeySink& keys);
    bool display_has_events();
    int quit_fd() const;
    void quit_if_asked();

    // Declared first, so that SDL is shut down after everything that uses it.
    struct Library {
        Library();
        ~Library();
        bool initialised = false;
    };
    Library sdl_;
    QuitSignals& signals_;
    Uint32 wake_event_ = 0;
    TerminalText text_;
    std::unique_ptr<Window> window_;
    std::optional<X11Events> x11_;  // the window's connection, on X11
    Speaker speaker_;
    Micros refresh_ = kCommonRefresh;  // of the display the window is on
    KeyTranslator keyboard_;
    Controllers controllers_;
    std::string hint_;
    bool window_closed_ = false;
    Micros last_pump_ = 0;  // when the display's events were last taken in
    // Whether the host has talked to the display since it last looked for events read off
    // the connection already (see display_has_events): only then can there be any.
    bool display_talked_ = true;
    Settings settings_;
    std::optional<Settings> settings_left_;
};

}  // namespace platform::sdl
