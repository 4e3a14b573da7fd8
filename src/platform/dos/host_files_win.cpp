#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace dos {

int open_host_file(const std::filesystem::path& path, int flags, int mode)
{
    // Windows knows only whether a file may be written; the rest of the mode is the
    // folder's business.
    const int permission = (mode & 0200) != 0 ? _S_IREAD | _S_IWRITE : _S_IREAD;
    return ::_wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, permission);
}

bool sync_host_file(int fd) { return ::_commit(fd) == 0; }

std::optional<FileIdentity> identity_of(const std::filesystem::path& path)
{
    // The volume and the file's index on it: what Windows has for a device and an inode.
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace dos
