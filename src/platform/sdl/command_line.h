#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::sdl {

// What the command line asks of the game's executable.
struct CommandLine {
    bool help = false;  // print the usage and end
    bool version = false;  // print the version and end
    std::optional<std::filesystem::path> record;  // keep the run's keys in this file
    std::optional<std::filesystem::path> playback;  // play the run kept in this file
};

// Reads the arguments after the program name: "--name", "--name VALUE" or
// "--name=VALUE" for each option of the table in command_line.cpp, each at most once.
// Throws std::invalid_argument with a one-line message for the user when they make no
// sense.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of --help: what the program does and every option of the table.
std::string usage();

}  // namespace platform::sdl
