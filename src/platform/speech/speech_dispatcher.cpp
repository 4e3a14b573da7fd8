#include <cstdlib>
#include <ostream>

#include <libspeechd.h>

#include "platform/speech/voice.h"

namespace platform {

namespace {

// One connection to speech-dispatcher for the run. Sentences queue there; the result
// of the match goes before whatever is still waiting.
class SpeechDispatcher final : public Voice {
public:
    explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection) {}
    ~SpeechDispatcher() override { spd_close(connection_); }
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    void say(const Sentence& sentence) override
    {
        spd_say(connection_, sentence.urgent ? SPD_IMPORTANT : SPD_MESSAGE, sentence.text.c_str());
    }

private:
    SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<Voice> open_system_voice(std::ostream& errors)
{
    // The address of $SPEECHD_ADDRESS, else the user's own; started if it is not yet.
    char* error = nullptr;
    SPDConnection* connection = spd_open2("tictactoe", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    // Its message runs over several sentences of its own; the one line says enough.
    std::free(error);  // NOLINT(cppcoreguidelines-no-malloc): libspeechd's message is malloc's
    if (connection == nullptr) {
        errors << "tictactoe: no speech: speech-dispatcher cannot be reached; the game plays on silently\n";
        return nullptr;
    }
    return std::make_unique<SpeechDispatcher>(connection);
}

}  // namespace platform
