#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace e2e {

// One stretch of sound in a recording, times in seconds from its start.
struct Burst {
    double start;
    double length;
    double hz;  // from the sign changes of the wave
};

// The bursts in mono signed 16-bit samples at `rate`: runs of sound separated by at
// least 50 ms of silence.
std::vector<Burst> find_bursts(const std::vector<std::int16_t>& samples, int rate);

std::vector<std::int16_t> read_samples(const std::filesystem::path& raw_file);

}  // namespace e2e
