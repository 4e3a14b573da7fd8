/*
 * Opens, syncs and identifies host files through POSIX calls, which leave their reason in errno.
 */
#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

int open_host_file(const std::filesystem::path& path, int flags, int mode)
{
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

bool sync_host_file(int fd) { return ::fsync(fd) == 0; }

std::optional<FileIdentity> identity_of(const std::filesystem::path& path)
{
    struct stat info {};
    // stat follows links, so a link and its target give equal identities; lstat would tell them
    // apart.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace dos
