#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace dos {

// Opens a file of this machine with open(2)'s flags (and, for a new file, its mode),
// never handed down to child processes and, on Windows, in binary mode: the streams
// write their own line breaks. The descriptor, or -1 with errno set.
int open_host_file(const std::filesystem::path& path, int flags, int mode = 0666);

// Stores what was written to the descriptor on the disk itself; false with errno set.
bool sync_host_file(int fd);

// Which file a path names, whatever the name it is reached by (a link, another path
// to the same folder): the device and the file's number on it. Nothing when it cannot
// be told.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identity_of(const std::filesystem::path& path);

}  // namespace dos
