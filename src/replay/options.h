#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard/key_script.h"

namespace replay {

// What the command line asks of one replay.
struct Options {
    std::vector<platform::ScriptedKey> keys;
    bool keys_given = false;  // --keys, even with no key in it
    std::optional<std::filesystem::path> keys_file;  // read by load_keys_file()
    std::int64_t start_time = platform::kDefaultStartTime;  // seconds since 1970
    bool start_time_given = false;
    std::optional<std::filesystem::path> shots;  // folder for the PNG snapshots
    std::vector<std::int64_t> shot_at_ms;  // sorted
    std::int64_t shot_every_ms = 0;  // 0: none
    std::int64_t refresh_hz = 60;  // of the pretend display
    std::optional<std::filesystem::path> root;  // stands for drive E:; unset: a temporary one
    std::optional<std::filesystem::path> animation;  // an animated GIF of the screens
    std::int64_t animate_from_ms = 0;
    std::optional<std::int64_t> animate_to_ms;
    std::optional<std::filesystem::path> video;  // a WebM video of the run, with its sound
    std::int64_t video_from_ms = 0;
    std::optional<std::int64_t> video_to_ms;
    std::int64_t video_scale = 1;
    std::optional<std::string> check;  // a recording to look at, instead of a replay
    bool no_display = false;
    bool no_fonts = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name: "--name", "--name VALUE" or
// "--name=VALUE" for each option of the table in options.cpp, each at most once.
// Throws std::invalid_argument with a one-line message for the user when they make no
// sense.
Options parse_options(const std::vector<std::string>& arguments);

// Reads the keys, and the start time unless --start-time gave one, from --keys-file.
// Throws std::runtime_error or std::invalid_argument naming the file.
void load_keys_file(Options& options);

// The text of --help: what the tool does and every option of the table.
std::string usage();

}  // namespace replay
