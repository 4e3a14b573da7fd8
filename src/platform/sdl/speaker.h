#pragma once

#include <SDL_audio.h>

#include <memory>
#include <optional>

#include "platform/host.h"
#include "platform/sdl/square_wave.h"

namespace platform::sdl {

// The PC speaker on the default audio device. The device is opened at the first tone
// and closed again after a few seconds of silence: an open device wakes the audio
// thread every buffer, which is most of what an idle game would cost. While it is
// open, a tone is heard within one small buffer of the call. With no audio device the
// speaker stays silent and the game runs on.
class Speaker {
public:
    static constexpr Micros kCloseAfterSilence = 3'000'000;

    Speaker() = default;
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void tone(unsigned hz, Micros now);
    void silence(Micros now);
    // A muted speaker sounds nothing and opens no device; the game, whose beeps last
    // by its own delays, plays on at the same pace.
    void mute(bool muted) { muted_ = muted; }

    // When the device is due to be closed for silence; nothing while none is open or a
    // tone sounds.
    std::optional<Micros> close_due() const;
    void close_if_idle(Micros now);

private:
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);
    bool open();
    void close();

    bool audio_initialised_ = false;
    bool unavailable_ = false;  // opening failed once: no point in trying for every beep
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SquareWave> wave_;
    bool on_ = false;
    bool muted_ = false;
    Micros silent_since_ = 0;
};

}  // namespace platform::sdl
