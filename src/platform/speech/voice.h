#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/narration.h"

namespace platform {

// Where the narrator's sentences go on the desktop: the system's speech, or a stream.
class Voice {
public:
    virtual ~Voice() = default;
    // Queued after what is still being said, never in its place; one that `clears`
    // drops what is still waiting first.
    virtual void say(const Sentence& sentence) = 0;
    // The player's stop key: silent at once, and nothing that was waiting is said.
    virtual void stop() {}
    // The run is over: what was said is heard out, for `most` at the longest. A voice
    // destroyed says nothing more, so nothing is spoken after the program has ended.
    virtual void finish(std::chrono::milliseconds /*most*/) {}
};

// How the system's speech should sound; what is left out, the speech system chooses.
struct VoiceChoice {
    std::optional<int> rate;  // -100 (slowest) to 100 (fastest), 0 the normal pace
    std::string voice;  // a voice by its name
    std::string language;  // a language code ("en", "pt-BR")
};

// The system's speech (speech-dispatcher; the Windows speech on Windows), sounding as
// `choice` asks. Nothing when there is none to reach: then one line on `errors` says
// so, and the game plays on silently. A choice the system cannot follow gets one line
// too, and its own default.
std::unique_ptr<Voice> open_system_voice(std::ostream& errors, const VoiceChoice& choice = {});

// Each sentence a line of `out`, at once, for a terminal's screen reader or a braille
// display. When `out` cannot be written, one line on `errors` says so and it stops.
std::unique_ptr<Voice> line_voice(std::ostream& out, std::ostream& errors);

}  // namespace platform
