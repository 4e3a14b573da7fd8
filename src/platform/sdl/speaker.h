#pragma once

#include <SDL_audio.h>

#include <memory>

#include "platform/sdl/square_wave.h"

namespace platform::sdl {

// The PC speaker on the default audio device. The device plays silence while no tone
// sounds, so that a tone is heard within one small buffer of the call. With no audio
// device the speaker stays silent and the game runs on.
class Speaker {
public:
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    bool has_device() const { return device_ != 0; }
    void tone(unsigned hz);
    void silence();

private:
    static void SDLCALL fill(void* self, Uint8* stream, int bytes);

    bool audio_initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SquareWave> wave_;
};

}  // namespace platform::sdl
