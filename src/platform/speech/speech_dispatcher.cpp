#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <ostream>

#include <libspeechd.h>

#include "platform/speech/voice.h"

namespace platform {

namespace {

// How far the run's one connection has been heard: libspeechd's callbacks carry no
// pointer of ours and come on its own thread, the one that also brings the answer to
// spd_say (so no lock is held across that call). Message ids only grow, and one may be
// over before spd_say has returned it.
struct Heard {
    std::mutex mutex;
    std::condition_variable over;
    int last_said = -1;
    int last_over = -1;
};
Heard heard;

void message_over(std::size_t id, std::size_t, SPDNotificationType)
{
    const std::lock_guard lock(heard.mutex);
    if (static_cast<int>(id) > heard.last_over) {
        heard.last_over = static_cast<int>(id);
        heard.over.notify_all();
    }
}

// One connection to speech-dispatcher for the run. Every sentence has the priority that
// queues behind what is being said and is never cancelled by another of ours, nor by a
// screen reader's own text: the result waits its turn rather than cutting the move it
// follows. What speech-dispatcher still holds when the run ends is cancelled: it would
// otherwise go on speaking long after the program has gone.
class SpeechDispatcher final : public Voice {
public:
    explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection)
    {
        connection_->callback_end = message_over;
        connection_->callback_cancel = message_over;
        spd_set_notification_on(connection_, SPD_END);
        spd_set_notification_on(connection_, SPD_CANCEL);
    }
    ~SpeechDispatcher() override
    {
        spd_cancel(connection_);
        spd_close(connection_);
    }
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    void say(const Sentence& sentence) override
    {
        if (sentence.clears)
            spd_cancel(connection_);
        const int id = spd_say(connection_, SPD_MESSAGE, sentence.text.c_str());
        const std::lock_guard lock(heard.mutex);
        heard.last_said = std::max(heard.last_said, id);
    }

    void stop() override { spd_cancel(connection_); }

    void finish(std::chrono::milliseconds most) override
    {
        std::unique_lock lock(heard.mutex);
        heard.over.wait_for(lock, most, [] { return heard.last_over >= heard.last_said; });
    }

private:
    SPDConnection* connection_;
};

// The player's choice of rate, voice and language, for every message of the connection.
void choose(SPDConnection* connection, const VoiceChoice& choice, std::ostream& errors)
{
    if (choice.rate && spd_set_voice_rate(connection, *choice.rate) != 0)
        errors << "tictactoe: speech: the rate " << *choice.rate << " is not taken; the default is used\n";
    if (!choice.language.empty() && spd_set_language(connection, choice.language.c_str()) != 0)
        errors << "tictactoe: speech: the language " << choice.language << " is not taken; the default is used\n";
    if (!choice.voice.empty() && spd_set_synthesis_voice(connection, choice.voice.c_str()) != 0)
        errors << "tictactoe: speech: the voice " << choice.voice << " is not taken; the default is used\n";
}

}  // namespace

std::unique_ptr<Voice> open_system_voice(std::ostream& errors, const VoiceChoice& choice)
{
    // The address of $SPEECHD_ADDRESS, else the user's own; started if it is not yet.
    // Threaded, so that it tells when a message has been said.
    char* error = nullptr;
    SPDConnection* connection = spd_open2("tictactoe", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    // Its message runs over several sentences of its own; the one line says enough.
    std::free(error);  // NOLINT(cppcoreguidelines-no-malloc): libspeechd's message is malloc's
    if (connection == nullptr) {
        errors << "tictactoe: no speech: speech-dispatcher cannot be reached; the game plays on silently\n";
        return nullptr;
    }
    choose(connection, choice, errors);
    return std::make_unique<SpeechDispatcher>(connection);
}

}  // namespace platform
