#include "platform/sdl/square_wave.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

SquareWave::SquareWave(int sample_rate)
    : rate_(std::max(sample_rate, 1)), ramp_samples_(std::max(1, static_cast<int>(std::lround(kRampSeconds * rate_))))
{}

void SquareWave::start(unsigned hz)
{
    if (!sounding()) {
        phase_ = 0;  // every tone begins with its high half
    }
    // Above half the sample rate a square wave can only alias into noise.
    step_ = std::min<std::int64_t>(hz, rate_ / 2);
    on_ = true;
}

void SquareWave::stop() { on_ = false; }

void SquareWave::fill(std::span<std::int16_t> out)
{
    const double ramp = 1.0 / ramp_samples_;
    for (std::int16_t& sample : out) {
        gain_ = on_ ? std::min(1.0, gain_ + ramp) : std::max(0.0, gain_ - ramp);
        if (gain_ == 0.0) {
            sample = 0;
            continue;
        }
        const double level = 2 * phase_ < rate_ ? 1.0 : -1.0;
        sample = static_cast<std::int16_t>(std::lround(level * gain_ * kAmplitude));
        phase_ += step_;
        if (phase_ >= rate_) {
            phase_ -= rate_;
        }
    }
}

}  // namespace platform::sdl
