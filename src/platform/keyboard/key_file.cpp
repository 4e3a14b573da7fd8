#include "platform/keyboard/key_file.h"

#include <cerrno>
#include <charconv>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"

namespace platform {

namespace {

constexpr std::string_view kStartTime = "start-time";

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

KeyFile parse_key_file(std::string_view text)
{
    if (const auto run = find_run_text(text))
        return decode_run(*run);
    KeyFile file;
    std::string script;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line[0] != '#' || (line.size() > 1 && !is_blank(line[1]))) {
            // Keys; the moments must keep their order across lines, so they are read as
            // one script. Each line is tried alone first, for an error that names it.
            try {
                (void)parse_key_script(line);
            } catch (const std::invalid_argument& error) {
                throw std::invalid_argument("line " + std::to_string(line_number) + ": " + error.what());
            }
            script.append(line).push_back('\n');
            continue;
        }
        const std::string_view comment = trimmed(line.substr(1));
        if (!comment.starts_with(kStartTime) ||
            (comment.size() > kStartTime.size() && !is_blank(comment[kStartTime.size()])))
            continue;
        const std::string_view value = trimmed(comment.substr(kStartTime.size()));
        std::int64_t seconds = 0;
        const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (value.empty() || error != std::errc() || last != value.data() + value.size() || seconds < 0)
            throw std::invalid_argument("line " + std::to_string(line_number) +
                                        ": the start time is not a whole number of seconds");
        if (seconds > kLatestStartTime)
            throw std::invalid_argument("line " + std::to_string(line_number) +
                                        ": the start time is after the year 9999");
        file.start_time = seconds;
    }
    file.keys = parse_key_script(script);
    return file;
}

KeyFile read_key_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        throw std::runtime_error(path.string() + ": " + std::generic_category().message(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw std::runtime_error(path.string() + ": cannot be read");
    try {
        return parse_key_file(text.str());
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(path.string() + ", " + error.what());
    }
}

KeyFile read_recording(const std::string& file_or_text)
{
    std::error_code error;
    if (const auto run = find_run_text(file_or_text); run && !std::filesystem::exists(file_or_text, error))
        return decode_run(*run);
    return read_key_file(file_or_text);
}

KeyFileWriter::KeyFileWriter(const std::filesystem::path& file, std::int64_t start_time)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc)
{
    out_ << "# A run of Tic Tac Toe: tictactoe-replay --keys-file FILE plays it again,\n"
            "# tictactoe --playback FILE shows it. Each key follows its moment, @MS, in\n"
            "# milliseconds from the start.\n"
         << "# " << kStartTime << ' ' << start_time << '\n'
         << std::flush;
    if (!out_)
        throw std::runtime_error(file.string() + ": cannot be written");
}

void KeyFileWriter::write(const ScriptedKey& key)
{
    out_ << '@' << key.at / 1000 << ' ' << key_token(key.key) << '\n' << std::flush;
    if (!out_)
        throw std::runtime_error(file_.string() + ": cannot be written");
}

}  // namespace platform
