#pragma once

#include <filesystem>

namespace dos {

// Opens a file of this machine with open(2)'s flags (and, for a new file, its mode),
// never handed down to child processes and, on Windows, in binary mode: the streams
// write their own line breaks. The descriptor, or -1 with errno set.
int open_host_file(const std::filesystem::path& path, int flags, int mode = 0666);

}  // namespace dos
