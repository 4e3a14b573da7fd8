/*
 * Turns a raw recording into the stretches of sound it holds. read_samples() yields the samples,
 * and find_bursts() goes through them once, skipping silence and measuring each burst.
 */
#include "support/audio.h"

#include <cstdlib>
#include <fstream>

namespace e2e {

std::vector<Burst> find_bursts(const std::vector<std::int16_t>& samples, int rate)
{
    constexpr int kLoud = 500;
    // A twentieth of a second: 2205 samples at a rate of 44100.
    const std::size_t gap = static_cast<std::size_t>(rate) / 20;
    std::vector<Burst> bursts;
    std::size_t k = 0;
    while (k < samples.size()) {
        if (std::abs(samples[k]) < kLoud) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        std::size_t last_loud = k;
        std::size_t changes = 0;
        int sign = samples[k] > 0 ? 1 : -1;
        // A wave is quiet near each zero crossing, so only a whole gap since the last loud sample
        // ends the burst. That silence is left out of the length.
        for (; k < samples.size() && k - last_loud < gap; ++k) {
            if (std::abs(samples[k]) >= kLoud) {
                last_loud = k;
                const int now = samples[k] > 0 ? 1 : -1;
                changes += now != sign;
                sign = now;
            }
        }
        const double length = static_cast<double>(last_loud + 1 - start) / rate;
        // A cycle changes sign twice: 880 changes in one second make 440 Hz.
        bursts.push_back({static_cast<double>(start) / rate, length, changes / 2.0 / length});
    }
    return bursts;
}

std::vector<std::int16_t> read_samples(const std::filesystem::path& raw_file)
{
    std::ifstream in(raw_file, std::ios::binary);
    std::vector<std::int16_t> samples;
    char pair[2];
    while (in.read(pair, 2)) {
        // The low byte comes first: 0x34 0x12 becomes 0x1234. The unsigned casts keep a low byte
        // of 0x80 or more from spreading its sign into the high one.
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(pair[0]) |
                                                    (static_cast<unsigned char>(pair[1]) << 8)));
    }
    return samples;
}

}  // namespace e2e
