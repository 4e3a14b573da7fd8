#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/replacement.h"
#include "platform/host.h"

namespace platform {

// A key file: a key script over as many lines as you like (tictactoe --record writes
// one, tictactoe-replay --keys-file and tictactoe --playback read it). A line whose
// first character is # followed by a blank, or a lone #, is a comment; the comment
// "# start-time SECONDS" gives the calendar at the start of the run. Lines end in LF,
// CR LF or a lone CR; a UTF-8 byte-order mark before the first is no part of it.
struct KeyFile {
    std::optional<std::int64_t> start_time;  // seconds since 1970
    std::vector<ScriptedKey> keys;
};

// The latest calendar a run can start at: the last second of the year 9999. Far
// enough for any test, and a run from there stays well inside the clock's range.
inline constexpr std::int64_t kLatestStartTime = 253'402'300'799;

// The longest key file read: twelve hours of a key held down, repeating thirty times a
// second, in "@MS a" lines. Anything longer is no recording of a run (a sparse file, a
// file of zeros), and reading it whole would only fill the memory.
inline constexpr std::size_t kLargestKeyFile = 16u << 20;

// Both throw std::invalid_argument naming the line they cannot read, with a short
// excerpt of what is on it; reading a file throws std::runtime_error naming the file
// and the reason when it cannot be read at all: a folder, a pipe or a device, a read
// that fails, a file longer than kLargestKeyFile.
// A file whose whole text is a run text or a link holding one (see run_text.h) is read
// as that run; a link in a comment is a comment.
KeyFile parse_key_file(std::string_view text);
KeyFile read_key_file(const std::filesystem::path& file);

// A recording named on a command line: a key file, or a run text or a link holding one
// (when no file of that name is there). Throws as read_key_file and decode_run do, and
// std::invalid_argument with no_run_in_link()'s line for a link that holds no run.
KeyFile read_recording(const std::string& file_or_text);

// Writes a recording as the run goes: the start time at once, then each key on a line
// of its own ("@MS token"), each line written whole as it comes, into a new file beside
// the file it is for. keep() puts it in that file's place (dos/replacement.h): a run
// that ends without keep() leaves an earlier recording as it was, and one that crashes
// leaves every key it took in the hidden file beside it. Only a plain file, or none yet,
// is written. The constructor, write() and keep() throw std::runtime_error naming the
// file and the reason when it cannot be written; after a failed write() the recording
// holds the lines before it, every one whole, and takes no more keys.
class KeyFileWriter {
public:
    KeyFileWriter(const std::filesystem::path& file, std::int64_t start_time);
    ~KeyFileWriter();
    KeyFileWriter(const KeyFileWriter&) = delete;
    KeyFileWriter& operator=(const KeyFileWriter&) = delete;

    void write(const ScriptedKey& key);
    void keep();

    std::size_t keys() const { return keys_; }  // written whole
    bool replaces_a_file() const { return replaces_; }  // one was there when it began

private:
    bool append(std::string_view line);
    [[noreturn]] void cannot_write(int reason) const;

    std::filesystem::path file_;  // as it was named
    std::filesystem::path target_;  // where its links end
    dos::StagedFile staged_;
    std::size_t whole_ = 0;  // the bytes of the lines written whole
    std::size_t keys_ = 0;
    bool replaces_ = false;
    int failed_ = 0;  // why a write failed; 0: none did
};

}  // namespace platform
