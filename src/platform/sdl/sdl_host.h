#pragma once

#include <SDL_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/session/exit_codes.h"
#include "platform/session/game_run.h"
#include "platform/input/controllers.h"
#include "platform/input/key_map.h"
#include "platform/system/quit_signals.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11_events.h"
#include "platform/terminal/terminal_text.h"

namespace platform::sdl {

// The real machine: a window for the graphics screen, the keyboard, the PC speaker on
// the sound card, the steady and calendar clocks, and the terminal that started the
// program as the text screen.
class SdlHost final : public GameHost {
public:
    // Where and how the window opens, and whether the speaker sounds: `settings`.
    explicit SdlHost(QuitSignals& signals, const Settings& settings = {});
    // The same, as the desktop game's run makes its host (see run_game).
    static std::unique_ptr<GameHost> make(QuitSignals& signals, const Settings& settings);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // The settings as the window left them (see Window::settings_now).
    std::optional<Settings> settings_left() const override { return settings_left_; }

    int open_display() override;
    void close_display() override;
    void present(const Framebuffer& frame, const FrameChanges& changes) override;
    Micros refresh_interval() const override { return refresh_; }
    bool wakes_at_refresh() const override { return true; }
    void poll_events(Micros deadline, Wake wake, KeySink& keys) override;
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
