#include "platform/machine/wait_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/dos/host_files.h"
#include "platform/dos/replacement.h"

namespace platform {

std::unique_ptr<WaitTrace> WaitTrace::from_environment()
{
    const char* path = std::getenv("TICTACTOE_TRACE_WAITS");
    if (path == nullptr || *path == '\0')
        return nullptr;
    // Only a plain file: a pipe that nobody reads would hold the program at its start.
    const std::optional<dos::PlainFile> place = dos::plain_file(path);
    const int fd = place ? dos::open_host_file(place->path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    if (fd < 0) {
        std::cerr << "tictactoe: cannot write the wait trace to " << path << ": " << dos::error_text(errno) << '\n';
        return nullptr;
    }
    return std::make_unique<WaitTrace>(fd);
}

WaitTrace::~WaitTrace() { ::close(fd_); }

void WaitTrace::record(Micros at, std::string_view kind, unsigned milliseconds)
{
    char line[64];
    char* end = line + sizeof line;
    char* out = std::to_chars(line, end, at).ptr;
    *out++ = ' ';
    out = std::copy(kind.begin(), kind.end(), out);
    // Only a delay logs its length: 50 ms at 1200 gives "1200 delay 50", while other kinds ignore
    // `milliseconds`.
    if (kind == "delay") {
        *out++ = ' ';
        out = std::to_chars(out, end, milliseconds).ptr;
    }
    *out++ = '\n';
    // One write a line, so that lines from a run that is killed are still whole.
    [[maybe_unused]] const auto written = ::write(fd_, line, static_cast<std::size_t>(out - line));
}

}  // namespace platform
