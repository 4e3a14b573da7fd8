#pragma once

#include <iosfwd>
#include <memory>

#include "platform/narration.h"

namespace platform {

// Where the narrator's sentences go on the desktop: the system's speech, or a stream.
class Voice {
public:
    virtual ~Voice() = default;
    virtual void say(const Sentence& sentence) = 0;
};

// The system's speech, in the voice and at the rate the player's screen reader uses
// (speech-dispatcher; the Windows speech on Windows). Nothing when there is none to
// reach: then one line on `errors` says so, and the game plays on silently.
std::unique_ptr<Voice> open_system_voice(std::ostream& errors);

// Each sentence a line of `out`, at once, for a terminal's screen reader or a braille
// display. When `out` cannot be written, one line on `errors` says so and it stops.
std::unique_ptr<Voice> line_voice(std::ostream& out, std::ostream& errors);

}  // namespace platform
