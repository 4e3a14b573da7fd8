/*
 * Plays a square wave through an SDL audio device that the first tone opens and a stretch of
 * silence lets go. The caller's thread starts and stops the wave while SDL's audio thread draws
 * samples from it through fill(), so those changes are made under the device lock. The device
 * closes for idleness only when close_if_idle() is called; a later tone opens it anew.
 */
#include "platform/sdl/speaker.h"

#include <SDL.h>

#include <cstdint>
#include <span>

#include "platform/sdl/sdl_error.h"

namespace platform::sdl {

namespace {
constexpr int kRate = 48000;
constexpr Uint16 kBufferFrames = 256;  // about 5 ms: a tone is heard at once
constexpr Uint32 kFadeOutMs = 20;  // the fade and a few buffers in flight
}  // namespace

Speaker::~Speaker()
{
    close();
    if (audio_initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Speaker::open()
{
    if (device_ != 0) {
        return true;
    }
    // One failure is final: later tones end here, without another attempt or another report.
    if (unavailable_) {
        return false;
    }
    if (!audio_initialised_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report_sdl_failure("no sound");
        unavailable_ = true;
        return false;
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
        report_sdl_failure("cannot open the sound device, playing silently");
        unavailable_ = true;
        return false;
    }
    // SDL opens a device paused, so the wave is in place before the first callback asks for it. It
    // runs at the rate obtained, which may differ from kRate.
    wave_ = std::make_unique<SquareWave>(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::close()
{
    if (device_ == 0) {
        return;
    }
    // A tone cut off mid-wave clicks: let it fade out first.
    SDL_LockAudioDevice(device_);
    const bool sounding = wave_->sounding();
    wave_->stop();
    // Released before the delay, because the callback needs the lock to play the fade.
    SDL_UnlockAudioDevice(device_);
    if (sounding) {
        SDL_Delay(kFadeOutMs);
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    wave_.reset();
}

void Speaker::tone(unsigned hz, Micros now)
{
    if (hz == 0 || muted_) {
        silence(now);
        return;
    }
    if (!open()) {
        return;
    }
    SDL_LockAudioDevice(device_);
    wave_->start(hz);
    SDL_UnlockAudioDevice(device_);
    on_ = true;
}

void Speaker::silence(Micros now)
{
    // Only the step from sounding to silent sets the time, so repeated calls do not put off the
    // closing.
    if (on_) {
        silent_since_ = now;
    }
    on_ = false;
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    wave_->stop();
    SDL_UnlockAudioDevice(device_);
}

std::optional<Micros> Speaker::close_due() const
{
    if (device_ == 0 || on_) {
        return std::nullopt;
    }
    return silent_since_ + kCloseAfterSilence;
}

void Speaker::close_if_idle(Micros now)
{
    if (const auto due = close_due(); due && *due <= now) {
        close();
    }
}

void SDLCALL Speaker::fill(void* self, Uint8* stream, int bytes)
{
    auto& speaker = *static_cast<Speaker*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    // The length comes in bytes: 512 of them are 256 mono samples.
    speaker.wave_->fill(std::span<std::int16_t>(samples, static_cast<std::size_t>(bytes) / sizeof(std::int16_t)));
}

}  // namespace platform::sdl
