#include "platform/dos/paths.h"

#include <optional>
#include <string>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/dos/replacement.h"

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

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    const std::filesystem::path one = end_of_links(std::filesystem::absolute(a, error));
    const std::filesystem::path other = end_of_links(std::filesystem::absolute(b, error));
    if (error || one.empty() || other.empty())
        return false;
    const auto one_identity = identity_of(one);
    const auto other_identity = identity_of(other);
    if (one_identity && other_identity)
        return *one_identity == *other_identity;
    std::error_code one_error;
    std::error_code other_error;
    const auto one_place = std::filesystem::weakly_canonical(one, one_error);
    const auto other_place = std::filesystem::weakly_canonical(other, other_error);
    return !one_error && !other_error && one_place == other_place;
}

bool writes_onto(std::string_view dos_path, const std::filesystem::path& file)
{
    const std::filesystem::path mapped = to_host_path(dos_path);
    if (mapped.empty())
        return false;
    if (same_file(mapped, file))
        return true;
    std::error_code error;
    const std::filesystem::path other = end_of_links(std::filesystem::absolute(file, error));
    return !error && !other.empty() && same_name(mapped.filename().string(), other.filename().string()) &&
        same_file(mapped.parent_path(), other.parent_path());
}

}  // namespace dos
