/*
 * Collects characters in a fixed buffer and empties it through drain(), which both overflow() and
 * sync() call. The first failure stays in error_, and from then on both report failure to the
 * stream.
 */
#include "replay/log_output.h"

#include <cerrno>

#include <unistd.h>

namespace replay {

LogOutput::LogOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

LogOutput::~LogOutput() { drain(); }

LogOutput::int_type LogOutput::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int LogOutput::sync() { return drain() ? 0 : -1; }

bool LogOutput::drain()
{
    const char* data = pbase();
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // The buffer is marked empty before writing, so it is emptied even on failure; setp() leaves
    // the bytes that `data` points to alone.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    while (size > 0 && error_ == 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as EIO, since retrying it could loop for ever.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
}

}  // namespace replay
