#include <ostream>

#include "platform/speech/voice.h"

namespace platform {

// A build without speech-dispatcher's library.
std::unique_ptr<Voice> open_system_voice(std::ostream& errors, const VoiceChoice&)
{
    errors << "tictactoe: no speech: this build has no speech-dispatcher; the game plays on silently\n";
    return nullptr;
}

}  // namespace platform
