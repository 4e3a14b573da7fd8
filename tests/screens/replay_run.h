#pragma once

// Runs tictactoe-replay as a user runs it, in a folder of the test's own, and reads
// back its event log, its snapshots and what it wrote on standard error.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace screens_test {

// One line of the event log. Fields an event does not have stay at their defaults.
struct Event {
    std::int64_t t = -1;
    std::string event;  // text, board, tone, silence, key-wait, screen, exit
    int x = 0, y = 0, color = -1, font = -1, size = -1;
    std::string s;  // a text event's text
    int code = -1;  // an exit event's code
    std::string line;  // the line as logged
};

struct ReplayRun {
    int code = -1;
    std::vector<Event> events;
    std::string errors;  // standard error
    std::filesystem::path folder;

    std::vector<Event> of_kind(const std::string& kind) const;
    std::vector<Event> texts(const std::string& s) const;  // text events drawing `s`
    // The snapshot DIR/<name>.png of a run given "--shots shots".
    platform::Framebuffer shot(const std::string& name) const;
};

// A fresh, empty folder for the current test (or, in a suite's set-up, the suite).
std::filesystem::path test_folder();

// Runs the replay tool in `folder` with `arguments`, standard input empty.
ReplayRun replay(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

}  // namespace screens_test
