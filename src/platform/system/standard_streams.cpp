#include "platform/system/standard_streams.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool standard_stream_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

void open_closed_standard_streams()
{
    // In order, so that open() hands out the lowest free number: the one just found closed.
    for (const int fd : std::array{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (standard_stream_open(fd))
            continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace platform
