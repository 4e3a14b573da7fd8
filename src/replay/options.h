#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/key_script.h"

namespace replay {

// What the command line asks of one replay.
struct Options {
    std::vector<platform::ScriptedKey> keys;
    std::int64_t start_time = 1'000'000'000;            // seconds since 1970
    std::optional<std::filesystem::path> shots;         // folder for the PNG snapshots
    std::vector<std::int64_t> shot_at_ms;               // sorted
    std::optional<std::filesystem::path> root;          // stands for drive E:; unset: a temporary one
    bool no_display = false;
    bool no_fonts = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Throws std::invalid_argument with a
// message for the user when they make no sense.
Options parse_options(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace replay
