#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace platform {

// What the command line asks of the game's executable.
struct CommandLine {
    bool help = false;  // print the usage and end
    bool version = false;  // print the version and end
    std::optional<std::filesystem::path> record;  // keep the run's keys in this file
    std::optional<std::filesystem::path> playback;  // play the run kept in this file
    // Settings for this run, over the settings file's (and into it with --save).
    std::optional<bool> fullscreen;  // --fullscreen, --window
    std::optional<int> scale;  // --scale N|fit: a whole multiple, or Settings::kFit
    std::optional<int> display;  // --display N
    bool mute = false;  // --mute
    bool speak = false;  // --speak
    bool narrate = false;  // --narrate
    std::optional<int> speech_rate;  // --speech-rate N
    std::optional<std::string> speech_voice;  // --speech-voice NAME
    std::optional<std::string> speech_language;  // --speech-language CODE
    bool save = false;  // --save
};

// Reads the arguments after the program name: "--name", "--name VALUE" or
// "--name=VALUE" for each option of the table in command_line.cpp, each at most once.
// Throws std::invalid_argument with a one-line message for the user when they make no
// sense.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The settings of this run: `stored`, with what the command line asks instead. A scale
// asked for opens the window at that scale, whatever size it had; a display asked for,
// in the middle of that display.
Settings settings_for_run(const CommandLine& line, Settings stored);

// The text of --help: what the program does, every option of the table, and where the
// settings file is.
std::string usage(const std::filesystem::path& settings_file);

}  // namespace platform
