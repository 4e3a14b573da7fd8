#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/paths.h"
#include "platform/host.h"
#include "platform/keyboard/key_script.h"
#include "platform/machine/scheduler.h"
#include "platform/narration.h"

namespace platform {

// One run, as its program's command line (or page) asks for it, built once before
// anything is opened: a Session runs it on a host.
struct RunPlan {
    dos::Drives drives;  // E: and c:\windows\desktop on this machine

    ClockKind clock = ClockKind::live;
    std::int64_t start_time = kDefaultStartTime;  // the calendar at the start, recording or playback
    std::vector<ScriptedKey> playback;  // the keys a playback hands over
    // A recording's keeper of each key as it is taken; it may end the run by throwing
    // ProgramExit.
    std::function<void(const ScriptedKey&)> keep;

    // The quit signal that came and is not acted on yet (0: none), for a run that ends
    // while one is pending: it did not complete, whatever the program returned.
    std::function<int()> pending_signal;

    // Where the narrator's sentences go; none: the run is not narrated.
    Say say;
    // Where the credits file is, as the player would name it, for the narrator's last
    // sentence; empty: where drive E: maps it.
    std::string credits_place;
};

}  // namespace platform
