#include "platform/dos/host_files.h"

#include <fcntl.h>

namespace dos {

int open_host_file(const std::filesystem::path& path, int flags, int mode)
{
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

}  // namespace dos
