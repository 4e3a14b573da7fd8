#include "platform/sdl/speaker.h"

#include <SDL.h>

#include <cstdint>
#include <span>

namespace platform::sdl {

namespace {
constexpr int kRate = 48000;
constexpr Uint16 kBufferFrames = 256;  // about 5 ms: a tone is heard at once
constexpr Uint32 kFadeOutMs = 20;      // the fade and a few buffers in flight
}  // namespace

Speaker::Speaker()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    audio_initialised_ = true;

    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &Speaker::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts format and channels for us; only the rate and buffer size may follow
    // what the device prefers.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        return;
    }
    wave_ = std::make_unique<SquareWave>(have.freq);
    SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker()
{
    if (device_ != 0) {
        // A tone cut off mid-wave clicks: let it fade out first.
        SDL_LockAudioDevice(device_);
        const bool sounding = wave_->sounding();
        wave_->stop();
        SDL_UnlockAudioDevice(device_);
        if (sounding) {
            SDL_Delay(kFadeOutMs);
        }
        SDL_CloseAudioDevice(device_);
    }
    if (audio_initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Speaker::tone(unsigned hz)
{
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    if (hz == 0) {
        wave_->stop();
    } else {
        wave_->start(hz);
    }
    SDL_UnlockAudioDevice(device_);
}

void Speaker::silence()
{
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    wave_->stop();
    SDL_UnlockAudioDevice(device_);
}

void SDLCALL Speaker::fill(void* self, Uint8* stream, int bytes)
{
    auto& speaker = *static_cast<Speaker*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    speaker.wave_->fill(std::span<std::int16_t>(samples, static_cast<std::size_t>(bytes) / sizeof(std::int16_t)));
}

}  // namespace platform::sdl
