#pragma once

#include <cstdint>
#include <span>

namespace platform::sdl {

// The PC speaker's sound: a square wave that fades in and out over a couple of
// milliseconds, so that a tone starts and stops without a click. Runs on the audio
// thread; the owner serialises start/stop with fill.
class SquareWave {
public:
    static constexpr std::int16_t kAmplitude = 6000;  // about a fifth of full scale
    static constexpr double kRampSeconds = 0.002;

    explicit SquareWave(int sample_rate);

    void start(unsigned hz);  // a new pitch while sounding keeps the wave's phase
    void stop();  // fades out; fill() then gives silence
    void fill(std::span<std::int16_t> out);

    bool sounding() const { return gain_ > 0.0 || on_; }
    int sample_rate() const { return rate_; }
    int ramp_samples() const { return ramp_samples_; }

private:
    int rate_;
    int ramp_samples_;
    // The position in the cycle counts in steps of 1/rate_ of a cycle, so that the
    // edges of a whole-numbered frequency fall on exactly the same samples every cycle.
    std::int64_t step_ = 0;  // the frequency in hertz
    std::int64_t phase_ = 0;  // 0 to rate_ - 1
    double gain_ = 0.0;  // 0 to 1, moving towards on_ by one ramp step a sample
    bool on_ = false;
};

}  // namespace platform::sdl
