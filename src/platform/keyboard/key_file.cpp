/*
 * Reads key files into timed keys and an optional start time, and writes such files key by key
 * while a run goes on. read_recording decides whether its argument is a path or a run text; a path
 * goes to read_key_file, which loads the file within a size bound and hands its text to
 * parse_key_file. KeyFileWriter works on a staged file beside the target: the constructor writes
 * the header, write() adds a line per key, and keep() puts the result in place. The first append
 * that fails sets failed_, which stops write() from adding more.
 */
#include "platform/keyboard/key_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/host_files.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"

namespace platform {

namespace {

// The parser and the writer's header share this word, so a recording's start time is found again
// when it is read.
constexpr std::string_view kStartTime = "start-time";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The next line of `text`, which loses it and its line end (LF, CR LF or CR).
std::string_view next_line(std::string_view& text)
{
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // CR LF counts as one line end: "a\r\nb" leaves "b", where taking the CR alone would add an
    // empty line and shift the line numbers in error messages.
    if (end == std::string_view::npos)
        text = {};
    else
        text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    return line;
}

std::invalid_argument on_line(std::size_t line_number, const std::string& what)
{
    return std::invalid_argument("line " + std::to_string(line_number) + ": " + what);
}

void append_number(std::string& text, std::int64_t number)
{
    // The longest 64-bit number takes 20 characters with its sign. to_chars writes no terminating
    // zero, so the pointer it returns marks where the digits end.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The whole of a plain file up to the bound, read past interrupted and short reads.
std::string read_bounded(const std::filesystem::path& path)
{
    const auto failed = [&path](int reason) {
        return std::runtime_error(path.string() + ": " + dos::error_text(reason));
    };
    const std::optional<dos::PlainFile> place = dos::plain_file(path);
    if (!place)
        throw failed(errno);
    const int fd = dos::open_host_file(place->path, O_RDONLY);
    if (fd < 0)
        throw failed(errno);
    std::string text;
    for (;;) {
        // One byte past the bound tells a file that is too long.
        const std::size_t want = kLargestKeyFile + 1 - text.size();
        const std::size_t had = text.size();
        // The string grows by up to 64 KiB before a read and is cut back to what arrived, so no
        // filler zeros stay in it. `want` is at least 1, because the loop ends once the bound is
        // passed; a read of 0 bytes therefore means the end of the file.
        text.resize(had + std::min<std::size_t>(want, 1 << 16));
        const auto n = ::read(fd, text.data() + had, static_cast<unsigned>(text.size() - had));
        if (n < 0 && errno == EINTR) {
            text.resize(had);
            continue;
        }
        if (n < 0) {
            // close() may change errno, so the reason is saved first.
            const int reason = errno;
            ::close(fd);
            throw failed(reason);
        }
        text.resize(had + static_cast<std::size_t>(n));
        if (n == 0 || text.size() > kLargestKeyFile)
            break;
    }
    ::close(fd);
    if (text.size() > kLargestKeyFile)
        throw std::runtime_error(path.string() + ": longer than " + std::to_string(kLargestKeyFile >> 20) +
                                 " MiB, which no recording is");
    return text;
}

}  // namespace

KeyFile parse_key_file(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // The whole text is tried as a run before it is split into lines; a run found here gives the
    // entire result.
    if (const auto run = find_run_text(text))
        return decode_run(*run);
    KeyFile file;
    Micros at = 0;  // the moments keep their order across lines
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::string_view line = next_line(text);

        // A # with a non-blank after it starts a key token: "#27" goes to the key script, "# 27"
        // is a comment. An empty line goes there too and yields no keys.
        if (line.empty() || line[0] != '#' || (line.size() > 1 && !is_blank(line[1]))) {
            try {
                const std::vector<ScriptedKey> keys = parse_key_script(line, at);
                file.keys.insert(file.keys.end(), keys.begin(), keys.end());
            } catch (const std::invalid_argument& error) {
                throw on_line(line_number, error.what());
            }
            continue;
        }
        const std::string_view comment = trimmed(line.substr(1));
        // The word must end here: "start-time 5" is read, while "start-times 5" stays an ordinary
        // comment.
        if (!comment.starts_with(kStartTime) ||
            (comment.size() > kStartTime.size() && !is_blank(comment[kStartTime.size()])))
            continue;
        const std::string_view value = trimmed(comment.substr(kStartTime.size()));
        std::int64_t seconds = 0;
        const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // "12x" stops before the end of the value, "-5" is negative, and a number too large for 64
        // bits sets the error, so all three are refused.
        if (value.empty() || error != std::errc() || last != value.data() + value.size() || seconds < 0)
            throw on_line(line_number, "the start time is not a whole number of seconds: " + excerpt(value));
        if (seconds > kLatestStartTime)
            throw on_line(line_number, "the start time is after the year 9999");
        // When several comments give a start time, the last one counts.
        file.start_time = seconds;
    }
    return file;
}

KeyFile read_key_file(const std::filesystem::path& path)
{
    const std::string text = read_bounded(path);
    try {
        return parse_key_file(text);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(path.string() + ", " + error.what());
    }
}

KeyFile read_recording(const std::string& file_or_text)
{
    // A file of that name is the file, whatever its name looks like.
    std::error_code error;
    // The overload with an error code returns false instead of throwing, so a run text too long to
    // be a file name still reaches find_run_text.
    if (!std::filesystem::exists(file_or_text, error)) {
        if (const auto run = find_run_text(file_or_text))
            return decode_run(*run);
        if (is_link(file_or_text))
            throw std::invalid_argument(no_run_in_link(file_or_text));
    }
    return read_key_file(file_or_text);
}

KeyFileWriter::KeyFileWriter(const std::filesystem::path& file, std::int64_t start_time) : file_(file)
{
    const std::optional<dos::PlainFile> place = dos::plain_file(file);
    if (!place)
        cannot_write(errno);
    target_ = place->path;
    replaces_ = place->permissions.has_value();
    staged_ = dos::stage_beside(target_, place->permissions);
    if (staged_.fd < 0)
        cannot_write(errno);
    std::string header =
        "# A run of Tic Tac Toe: tictactoe-replay --keys-file FILE plays it again,\n"
        "# tictactoe --playback FILE shows it. Each key follows its moment, @MS, in\n"
        "# milliseconds from the start.\n"
        "# ";
    header.append(kStartTime).append(1, ' ');
    append_number(header, start_time);
    header += '\n';
    // The destructor does not run for an object whose constructor throws, so the staged file is
    // discarded here.
    if (!append(header)) {
        dos::discard(staged_);
        cannot_write(failed_);
    }
}

KeyFileWriter::~KeyFileWriter() { dos::discard(staged_); }

void KeyFileWriter::cannot_write(int reason) const
{
    throw std::runtime_error(file_.string() + ": cannot be written: " + dos::error_text(reason));
}

// One write for the line, so that a reader never sees half of it; when the disk is full
// or the file at its size limit, the part that went in is cut off again.
bool KeyFileWriter::append(std::string_view line)
{
    std::size_t done = 0;
    while (done < line.size()) {
        const auto n = ::write(staged_.fd, line.data() + done, static_cast<unsigned>(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO serves as the reason. It is stored before
            // ftruncate, which could change errno.
            failed_ = n < 0 ? errno : EIO;
            if (done > 0) {
                // whole_ counts the bytes up to the end of the last complete line, header
                // included.
                [[maybe_unused]] const int cut = ::ftruncate(staged_.fd, static_cast<off_t>(whole_));
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    whole_ += line.size();
    return true;
}

void KeyFileWriter::write(const ScriptedKey& key)
{
    std::string line = "@";
    // Microseconds are rounded down to milliseconds: a key at 1,234,567 is written as @1234.
    // Rounding one way keeps the moments in the order the parser demands.
    append_number(line, key.at / 1000);
    line += ' ';
    line += key_token(key.key);
    line += '\n';
    // After a failure append is not tried again, and later calls throw the first reason.
    if (failed_ == 0 && append(line))
        ++keys_;
    else
        cannot_write(failed_);
}

void KeyFileWriter::keep()
{
    if (staged_.fd >= 0 && !dos::put_in_place(staged_, target_))
        cannot_write(errno);
}

}  // namespace platform
