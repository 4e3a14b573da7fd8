#include "platform/system/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

std::filesystem::path xdg_config_folder(const std::filesystem::path& home)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    return home.empty() ? std::filesystem::path() : home / ".config";
}

// A user-dirs.dirs names a handful of folders in well under a kilobyte; a file past
// this is no such file, and reading it whole would cost the start seconds and memory.
constexpr std::size_t kLargestUserDirs = 64u << 10;

// The text of a plain file; empty for anything else (a folder, a pipe that would wait
// for a writer), for a file that cannot be read, as for one that is not there, and for
// one longer than kLargestUserDirs, which is said on standard error.
std::string read_text(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    try {
        std::ifstream in(file, std::ios::binary);
        std::string text(kLargestUserDirs + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        if (in.bad())
            return {};
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (text.size() > kLargestUserDirs) {
            std::cerr << "tictactoe: " << file.string() << ": longer than " << (kLargestUserDirs >> 10)
                      << " KiB, which no user-dirs.dirs is; it is ignored\n";
            return {};
        }
        return text;
    } catch (const std::ios_base::failure&) {
        // A failed read throws from inside the stream buffer, whatever the stream's mask.
        return {};
    }
}

std::string_view skip_blanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// The value of one `KEY="..."` line, such as XDG_DESKTOP_DIR, or nothing when the
// line is not one.
std::optional<std::filesystem::path> user_dir_line(std::string_view line, std::string_view key,
                                                   const std::filesystem::path& home)
{
    line = skip_blanks(line);
    if (!line.starts_with(key))
        return std::nullopt;
    line = skip_blanks(line.substr(key.size()));
    if (!line.starts_with('='))
        return std::nullopt;
    line = skip_blanks(line.substr(1));
    if (!line.starts_with('"'))
        return std::nullopt;
    line.remove_prefix(1);

    std::string value;
    bool closed = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] == '\\' && k + 1 < line.size()) {
            value += line[++k];
        } else if (line[k] == '"') {
            closed = true;
            break;
        } else {
            value += line[k];
        }
    }
    if (!closed)
        return std::nullopt;

    // The format allows only a path below $HOME or an absolute one.
    constexpr std::string_view home_word = "$HOME";
    if (value.starts_with(home_word) && (value.size() == home_word.size() || value[home_word.size()] == '/')) {
        if (home.empty())
            return std::nullopt;
        const std::string below = value.substr(home_word.size());
        return below.find_first_not_of('/') == std::string::npos ? home
                                                                 : home / below.substr(below.find_first_not_of('/'));
    }
    if (value.starts_with('/'))
        return std::filesystem::path(value);
    return std::nullopt;
}

}  // namespace

std::filesystem::path home_folder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

std::filesystem::path start_folder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : folder;
}

std::filesystem::path user_dir_from_user_dirs(std::string_view text, std::string_view key,
                                              const std::filesystem::path& home)
{
    std::filesystem::path folder;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // As when the shell reads the file, the last assignment counts.
        if (auto value = user_dir_line(line, key, home))
            folder = *value;
    }
    return folder;
}

std::filesystem::path user_dir(std::string_view key)
{
    const std::filesystem::path home = home_folder();
    const std::filesystem::path config = xdg_config_folder(home);
    if (config.empty())
        return {};
    return user_dir_from_user_dirs(read_text(config / "user-dirs.dirs"), key, home);
}

std::filesystem::path desktop_folder()
{
    std::filesystem::path desktop = user_dir("XDG_DESKTOP_DIR");
    if (desktop.empty()) {
        if (const std::filesystem::path home = home_folder(); !home.empty())
            desktop = home / "Desktop";
    }
    return desktop;
}

std::filesystem::path user_pictures_folder() { return user_dir("XDG_PICTURES_DIR"); }

std::filesystem::path config_folder() { return xdg_config_folder(home_folder()); }

}  // namespace platform
