#include <ostream>
#include <string>

#include <windows.h>
#include <sapi.h>

#include "platform/speech/voice.h"

namespace platform {

namespace {

std::wstring wide(const std::string& text)
{
    // The narrator's sentences are the game's own texts: plain ASCII.
    return {text.begin(), text.end()};
}

// The system's voice (SAPI), speaking without holding up the game: sentences queue,
// none in place of another; what is still waiting when the run ends is dropped.
class SystemVoice final : public Voice {
public:
    explicit SystemVoice(ISpVoice* voice) : voice_(voice) {}
    ~SystemVoice() override
    {
        stop();
        voice_->Release();
        CoUninitialize();
    }
    SystemVoice(const SystemVoice&) = delete;
    SystemVoice& operator=(const SystemVoice&) = delete;

    void say(const Sentence& sentence) override
    {
        const DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML | (sentence.clears ? SPF_PURGEBEFORESPEAK : 0);
        voice_->Speak(wide(sentence.text).c_str(), flags, nullptr);
    }

    void stop() override { voice_->Speak(L"", SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr); }

    void finish(std::chrono::milliseconds most) override { voice_->WaitUntilDone(static_cast<ULONG>(most.count())); }

private:
    ISpVoice* voice_;
};

}  // namespace

std::unique_ptr<Voice> open_system_voice(std::ostream& errors, const VoiceChoice& choice)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        errors << "tictactoe: no speech: COM does not start; the game plays on silently\n";
        return nullptr;
    }
    ISpVoice* voice = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&voice)))) {
        CoUninitialize();
        errors << "tictactoe: no speech: the system has no voice; the game plays on silently\n";
        return nullptr;
    }
    // SAPI's rate runs from -10 to 10; the voice and the language are the system's.
    if (choice.rate)
        voice->SetRate(*choice.rate / 10);
    if (!choice.voice.empty() || !choice.language.empty())
        errors << "tictactoe: speech: the voice and the language are the system's own on Windows\n";
    return std::make_unique<SystemVoice>(voice);
}

}  // namespace platform
