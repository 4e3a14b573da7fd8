/*
 * Renders samples from a square wave generator into memory and checks pitch, loudness and fades by
 * arithmetic, with no sound device. Pitch is measured by splitting the samples into runs of one
 * sign, each run being half a cycle. Rendering advances the wave, so successive renders in a test
 * are consecutive stretches of the same sound.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/square_wave.h"

namespace platform::sdl {
namespace {

std::vector<std::int16_t> render(SquareWave& wave, std::size_t count)
{
    // Prefilled with a value that is not silence, so samples left unwritten would show up in the
    // silence checks.
    std::vector<std::int16_t> out(count, 12345);
    wave.fill(out);
    return out;
}

// Lengths of the runs of samples of one sign, zeros ending a run.
std::vector<int> half_periods(const std::vector<std::int16_t>& samples)
{
    std::vector<int> runs;
    int run = 0;
    int sign = 0;
    for (const std::int16_t s : samples) {
        const int now = (s > 0) - (s < 0);
        // The check on the run length keeps leading zeros from recording an empty run.
        if (now != sign && run > 0) {
            runs.push_back(run);
            run = 0;
        }
        sign = now;
        run += now != 0;
    }
    // The last run counts even if the buffer's end cuts it short, which is one reason the pitch
    // tests allow a difference of one.
    if (run > 0) {
        runs.push_back(run);
    }
    return runs;
}

TEST(SquareWave, IsSilentUntilStarted)
{
    SquareWave wave(48000);
    for (const std::int16_t s : render(wave, 1000)) {
        ASSERT_EQ(s, 0);
    }
    EXPECT_FALSE(wave.sounding());
}

TEST(SquareWave, A1000HzToneAt48kHzChangesSignEvery24Samples)
{
    SquareWave wave(48000);
    wave.start(1000);
    const auto samples = render(wave, 48000);
    const auto runs = half_periods(samples);
    // Half a cycle is 48000 / (2 * 1000) = 24 samples, and 48000 / 24 gives 2000 runs. The first
    // run is 24 long only if the fade-in starts above zero.
    ASSERT_EQ(runs.size(), 2000u);
    for (const int run : runs) {
        ASSERT_EQ(run, 24);
    }
    EXPECT_GT(samples[0], 0);  // begins with its high half
    // A cycle is 48 samples, so 960 begins a high half and 984, 24 later, a low one.
    EXPECT_EQ(samples[960], SquareWave::kAmplitude);  // cycle 20, after the fade-in
    EXPECT_EQ(samples[984], -SquareWave::kAmplitude);
}

TEST(SquareWave, OddFrequenciesKeepTheirPitchOverASecond)
{
    struct Case {
        int rate;
        unsigned hz;
    };
    // At 44100 and 440 Hz half a cycle is about 50.11 samples. Rounding it to 50 would give 882
    // runs, outside the 880 give or take one allowed here.
    for (const Case c : {Case{44100, 440}, Case{48000, 1000}, Case{22050, 19}, Case{44100, 3000}}) {
        SquareWave wave(c.rate);
        wave.start(c.hz);
        const auto runs = half_periods(render(wave, static_cast<std::size_t>(c.rate)));
        EXPECT_NEAR(static_cast<double>(runs.size()), 2.0 * c.hz, 1.0) << c.hz << " Hz at " << c.rate;
    }
}

TEST(SquareWave, FrequenciesAboveHalfTheRateAreHeldThere)
{
    SquareWave wave(8000);
    wave.start(100000);
    const auto runs = half_periods(render(wave, 8000));
    // Held at 4000 Hz, the wave changes sign at every sample.
    EXPECT_NEAR(static_cast<double>(runs.size()), 8000.0, 1.0);
}

TEST(SquareWave, FadesInWithoutAJump)
{
    SquareWave wave(48000);
    const int ramp = wave.ramp_samples();
    ASSERT_GE(ramp, 48);  // at least a millisecond
    ASSERT_LE(ramp, 480);  // at most ten
    wave.start(1000);
    const auto samples = render(wave, static_cast<std::size_t>(ramp) * 2);
    // The first sample is at most one step of the ramp from silence; the extra 1 allows for
    // rounding.
    EXPECT_LE(std::abs(samples[0]), SquareWave::kAmplitude / ramp + 1);
    for (int k = 1; k < ramp; ++k) {
        // Magnitudes are compared, since the wave still changes sign during the fade.
        ASSERT_GE(std::abs(samples[static_cast<std::size_t>(k)]), std::abs(samples[static_cast<std::size_t>(k - 1)]))
            << "sample " << k;
    }
    EXPECT_EQ(std::abs(samples[static_cast<std::size_t>(ramp)]), SquareWave::kAmplitude);
}

TEST(SquareWave, FadesOutWithoutAJumpThenStaysSilent)
{
    SquareWave wave(48000);
    wave.start(1000);
    // Longer than the longest ramp allowed above, so the tone is at full strength when stopped.
    render(wave, 1000);
    wave.stop();
    const int ramp = wave.ramp_samples();
    const auto samples = render(wave, static_cast<std::size_t>(ramp) * 3);
    EXPECT_GE(std::abs(samples[0]), SquareWave::kAmplitude - SquareWave::kAmplitude / ramp - 1);
    for (int k = 1; k < ramp; ++k) {
        ASSERT_LE(std::abs(samples[static_cast<std::size_t>(k)]), std::abs(samples[static_cast<std::size_t>(k - 1)]))
            << "sample " << k;
    }
    for (std::size_t k = static_cast<std::size_t>(ramp); k < samples.size(); ++k) {
        ASSERT_EQ(samples[k], 0) << "sample " << k;
    }
    EXPECT_FALSE(wave.sounding());
}

TEST(SquareWave, ChangingPitchWhileSoundingDoesNotFade)
{
    SquareWave wave(48000);
    wave.start(1000);
    render(wave, 1000);
    wave.start(2000);
    const auto samples = render(wave, 480);
    for (const std::int16_t s : samples) {
        // A fade on the change of pitch would show as a sample below full amplitude.
        ASSERT_EQ(std::abs(s), SquareWave::kAmplitude);
    }
    const auto runs = half_periods(samples);
    // At 2000 Hz half a cycle is 12 samples, so 480 hold 40; the change may fall inside a half
    // cycle.
    EXPECT_NEAR(static_cast<double>(runs.size()), 40.0, 1.0);
}

TEST(SquareWave, ARestartedToneBeginsAfreshWithItsHighHalf)
{
    SquareWave wave(48000);
    wave.start(1000);
    render(wave, 1012);  // stop in the low half
    wave.stop();
    // Outlasts the fade-out, so the next start is from silence.
    render(wave, 1000);
    wave.start(1000);
    // Exactly one half cycle at 1000 Hz: all 24 are positive only if the wave starts at the
    // beginning of its high half.
    const auto samples = render(wave, 24);
    for (const std::int16_t s : samples) {
        ASSERT_GT(s, 0);
    }
}

}  // namespace
}  // namespace platform::sdl
