#include "platform/dos/paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace dos {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lower(a[k]) != lower(b[k]))
            return false;
    return true;
}

bool allowed_in_name(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && std::string_view("<>:\"|?*").find(c) == std::string_view::npos;
}

// The folders and file of a DOS path after its drive, or nothing when one of them
// could climb out of the drive or is not a name DOS would take.
std::optional<std::vector<std::string_view>> split_names(std::string_view rest)
{
    std::vector<std::string_view> names;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\\/");
        const std::string_view name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return std::nullopt;
        for (const char c : name)
            if (!allowed_in_name(c))
                return std::nullopt;
        names.push_back(name);
    }
    return names;
}

// `name` inside `folder`, spelt as an existing entry that matches it apart from case
// when there is exactly one such entry, so that DOS's case-blind names find the files
// a user made.
std::filesystem::path entry(const std::filesystem::path& folder, std::string_view name)
{
    std::filesystem::path exact = folder / std::string(name);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, error)))
        return exact;
    std::optional<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (same_name(item.path().filename().string(), name)) {
            if (found)
                return exact;  // more than one: none is the obvious one
            found = item.path();
        }
    }
    return found.value_or(exact);
}

std::filesystem::path home_folder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return {};
}

std::filesystem::path xdg_config_folder(const std::filesystem::path& home)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    return home.empty() ? std::filesystem::path() : home / ".config";
}

std::string read_text(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    if (value.starts_with(home_word)
        && (value.size() == home_word.size() || value[home_word.size()] == '/')) {
        if (home.empty())
            return std::nullopt;
        const std::string below = value.substr(home_word.size());
        return below.find_first_not_of('/') == std::string::npos
                   ? home
                   : home / below.substr(below.find_first_not_of('/'));
    }
    if (value.starts_with('/'))
        return std::filesystem::path(value);
    return std::nullopt;
}

std::filesystem::path start_folder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : folder;
}

// Taken while the program starts, before anything could change the current folder.
[[maybe_unused]] const Drives& mapping_at_start = drives();

}  // namespace

std::filesystem::path desktop_from_user_dirs(std::string_view text,
                                             const std::filesystem::path& home)
{
    return user_dir_from_user_dirs(text, "XDG_DESKTOP_DIR", home);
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

Drives default_drives()
{
    Drives defaults;
    defaults.drive_e = start_folder();
    const std::filesystem::path home = home_folder();
    defaults.desktop = user_dir("XDG_DESKTOP_DIR");
    if (defaults.desktop.empty() && !home.empty())
        defaults.desktop = home / "Desktop";
    return defaults;
}

Drives& drives()
{
    static Drives mapping = default_drives();
    return mapping;
}

std::filesystem::path to_host_path(std::string_view dos_path)
{
    if (dos_path.size() < 2 || dos_path[1] != ':')
        return {};
    const auto names = split_names(dos_path.substr(2));
    if (!names)
        return {};

    std::filesystem::path place;
    std::size_t first = 0;
    switch (lower(dos_path[0])) {
    case 'e':
        place = drives().drive_e;
        break;
    case 'c':
        // Of drive C: only the desktop folder is here.
        if (names->size() < 2 || !same_name((*names)[0], "windows")
            || !same_name((*names)[1], "desktop"))
            return {};
        place = drives().desktop;
        first = 2;
        break;
    default:
        return {};
    }
    if (place.empty())
        return {};
    for (std::size_t k = first; k < names->size(); ++k)
        place = entry(place, (*names)[k]);
    return place;
}

}  // namespace dos
