#include "platform/system/standard_streams.h"

#include <array>

#include <fcntl.h>
#include <io.h>

namespace platform {

bool standard_stream_open(int fd)
{
    // -1: never opened or closed; -2: a program without a console, whose streams have
    // nowhere to go.
    const intptr_t handle = ::_get_osfhandle(fd);
    return handle != -1 && handle != -2;
}

void open_closed_standard_streams()
{
    for (const int fd : std::array{0, 1, 2}) {
        if (standard_stream_open(fd))
            continue;
        const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::_dup2(opened, fd);
            ::_close(opened);
        }
    }
}

}  // namespace platform
