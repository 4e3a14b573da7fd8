#include "platform/dos/paths.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace dos {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

}  // namespace

Drives& drives()
{
    static Drives mapping;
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
    case 'e': place = drives().drive_e; break;
    case 'c':
        // Of drive C: only the desktop folder is here.
        if (names->size() < 2 || !same_name((*names)[0], "windows") || !same_name((*names)[1], "desktop"))
            return {};
        place = drives().desktop;
        first = 2;
        break;
    default: return {};
    }
    if (place.empty())
        return {};
    for (std::size_t k = first; k < names->size(); ++k)
        place = entry(place, (*names)[k]);
    return place;
}

}  // namespace dos
