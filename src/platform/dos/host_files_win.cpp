#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace dos {

int open_host_file(const std::filesystem::path& path, int flags, int mode)
{
    // Windows knows only whether a file may be written; the rest of the mode is the
    // folder's business.
    const int permission = (mode & 0200) != 0 ? _S_IREAD | _S_IWRITE : _S_IREAD;
    return ::_wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, permission);
}

}  // namespace dos
