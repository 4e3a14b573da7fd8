#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/host.h"
#include "platform/narration.h"
#include "platform/settings/settings.h"
#include "platform/system/quit_signals.h"

namespace platform {

// What the desktop game asks of its host beyond the seam: the window's settings, as
// the run left them, and the keys for playing by ear.
class GameHost : public Host {
public:
    // The settings as the window left them, once a window was open; nothing when none
    // ever was (the run has nothing to remember then).
    virtual std::optional<Settings> settings_left() const = 0;

    // The player pressed one of the keys for playing by ear.
    std::function<void(ByEarKey)> on_by_ear_key;
};

// Makes the host of one run: it opens its window with `settings` (read before it
// exists), and ends a wait when `signals` asks to quit.
using MakeGameHost = std::unique_ptr<GameHost> (*)(QuitSignals& signals, const Settings& settings);

// The game's executable on the desktop, from its command line to its exit code:
// --help and --version answer without a window; then the run's plan (the drives, the
// settings file's settings with the command line's over them, a recording made or
// played, the voices), the host, the session, and at the end the one write of the
// settings file and of the recording.
int run_game(int argc, char* argv[], void (*program)(), MakeGameHost make_host);

}  // namespace platform
