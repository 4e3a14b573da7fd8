#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace platform {

// A key file: a key script over as many lines as you like (tictactoe --record writes
// one, tictactoe-replay --keys-file and tictactoe --playback read it). A line whose
// first character is # followed by a blank, or a lone #, is a comment; the comment
// "# start-time SECONDS" gives the calendar at the start of the run.
struct KeyFile {
    std::optional<std::int64_t> start_time;  // seconds since 1970
    std::vector<ScriptedKey> keys;
};

// The latest calendar a run can start at: the last second of the year 9999. Far
// enough for any test, and a run from there stays well inside the clock's range.
inline constexpr std::int64_t kLatestStartTime = 253'402'300'799;

// Both throw std::invalid_argument naming the line they cannot read; reading a file
// throws std::runtime_error when it cannot be read at all.
// A file or text that holds a run text (see run_text.h) is read as that run.
KeyFile parse_key_file(std::string_view text);
KeyFile read_key_file(const std::filesystem::path& file);

// A recording named on a command line: a key file, or a run text or a link holding one
// (when no file of that name is there). Throws as read_key_file and decode_run do.
KeyFile read_recording(const std::string& file_or_text);

// Writes a recording as the run goes: the start time at once, then each key on a line
// of its own ("@MS token"), flushed as it is written, so that a run ended by a signal
// or a crash leaves every key it took. Throws std::runtime_error when the file cannot
// be written.
class KeyFileWriter {
public:
    KeyFileWriter(const std::filesystem::path& file, std::int64_t start_time);
    void write(const ScriptedKey& key);

private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace platform
