/*
 * Turns C mode strings into open flags and moves a stream's bytes between the program and its
 * descriptor, translating line breaks in text mode. A stream opened with O_TRUNC writes to a
 * staged file, and close() decides whether that file replaces the old one. Reading and writing
 * share one descriptor, so get() flushes pending output before it reads, and write() takes back
 * the read-ahead before it adds output; `writing` tells which came last. A failed flush leaves its
 * reason in lost_errno, so that close() still reports it.
 */
#include "platform/dos/file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/console_stream.h"
#include "platform/dos/host_files.h"

namespace dos {

namespace {

// DOS's own buffer was 512 bytes; a little more costs nothing and saves system calls.
constexpr std::size_t kBufferSize = 4096;

constexpr char kCtrlZ = 26;

// Writes all of `data` to `fd`, riding out interrupted and partial writes.
bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that takes nothing would repeat forever, and it sets no errno of its own.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool parse_mode(const char* mode, OpenMode& parsed)
{
    if (mode == nullptr)
        return false;
    // Filled in apart from `parsed`, which stays untouched when the string is refused.
    OpenMode m;
    switch (mode[0]) {
    case 'r': m.read = true; break;
    case 'w':
        m.write = true;
        m.flags = O_CREAT | O_TRUNC;
        break;
    case 'a':
        m.write = true;
        m.flags = O_CREAT | O_APPEND;
        break;
    default: return false;
    }
    bool plus = false;
    bool kind_named = false;  // "b" or "t" may appear once
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        if (*c == '+' && !plus) {
            plus = true;
        } else if ((*c == 'b' || *c == 't') && !kind_named) {
            kind_named = true;
            m.binary = *c == 'b';
        } else {
            return false;
        }
    }
    if (plus)
        m.read = m.write = true;
    // The access bits wait until "+" is known, as it adds the other direction: "w+" becomes
    // O_CREAT | O_TRUNC | O_RDWR, while "r+" is O_RDWR alone and so creates nothing.
    m.flags |= m.read && m.write ? O_RDWR : m.write ? O_WRONLY : O_RDONLY;
    parsed = m;
    return true;
}

bool FILE::open_file(const std::filesystem::path& host_path, const OpenMode& open_mode)
{
    const std::optional<PlainFile> target = plain_file(host_path);
    if (!target)
        return false;
    const bool exists = target->permissions.has_value();
    // A read-only file is still read; it is never written, as DOS keeps it.
    if (exists && open_mode.write && read_only(*target)) {
        errno = EACCES;
        return false;
    }

    // Built aside and moved in at the end, so a failure on the way leaves this object as it was.
    FILE opened;
    opened.kind = Kind::file;
    opened.mode = open_mode;
    if ((open_mode.flags & O_TRUNC) != 0) {
        opened.staged = stage_beside(target->path, target->permissions);
        if (opened.staged.fd < 0)
            return false;
        opened.fd = opened.staged.fd;
        opened.replaces = target->path;
    } else {
        opened.fd = open_host_file(target->path, open_mode.flags);
        if (opened.fd < 0)
            return false;
    }
    // For a staged stream this is the identity of the old file, not of the staged one;
    // reads_same_file_as() compares it with a reader's.
    if (exists)
        opened.identity = identity_of(target->path);
    *this = std::move(opened);
    return true;
}

bool FILE::reads_same_file_as(const FILE& other) const
{
    // `identity` is tested first because two empty optionals compare equal, and two files that
    // cannot be told would pass for one.
    return this != &other && kind == Kind::file && mode.read && replaces.empty() && !other.replaces.empty() &&
        identity && identity == other.identity;
}

bool FILE::flush()
{
    if (out.empty())
        return true;
    const bool written = write_all(fd, out.data(), out.size());
    // Dropped even after a failure, since part may already be on disk and a retry would write it
    // twice. The first reason stays in lost_errno.
    out.clear();
    if (!written) {
        failed = true;
        if (lost_errno == 0)
            lost_errno = errno;
    }
    return written;
}

bool FILE::close()
{
    bool ok = true;
    // Keeps the first failure's errno, which the cleanup before the return could overwrite.
    int reason = 0;
    if (kind == Kind::file) {
        if (!flush()) {
            ok = false;
            reason = errno;
        }
        // Bytes lost by an earlier flush are lost all the same.
        if (ok && lost_errno != 0) {
            ok = false;
            reason = lost_errno;
        }
        if (staged.fd < 0) {
            // Some file systems report a lost write only here.
            if (::close(fd) != 0 && ok) {
                ok = false;
                reason = errno;
            }
        } else if (!ok || (copies_onto_source && same_bytes(staged, replaces))) {
            // Lost bytes leave the old file as it was; so does a file copied onto itself,
            // which already is what it should become.
            discard(staged);
        } else if (!put_in_place(staged, replaces)) {
            ok = false;
            reason = errno;
        }
    }
    *this = FILE{};
    if (!ok)
        errno = reason;
    return ok;
}

int FILE::get()
{
    if (kind != Kind::file || !mode.read) {
        // Only a file stream gets the sticky mark; on a closed, console or error stream the call
        // just fails with EBADF.
        failed = kind == Kind::file;
        errno = EBADF;
        return EOF_;
    }
    // Pending output must reach the descriptor first, or the read would start at the place where
    // those bytes belong.
    if (writing) {
        if (!flush())
            return EOF_;
        writing = false;
    }
    // Once the end or a Ctrl-Z is seen, later calls return EOF_ without reading, until a switch to
    // writing clears the flag.
    while (!at_end) {
        if (in_pos == in.size()) {
            in.resize(kBufferSize);
            in_pos = 0;
            ssize_t n;
            do {
                n = ::read(fd, in.data(), in.size());
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                in.clear();
                if (n < 0) {
                    failed = true;
                    return EOF_;
                }
                at_end = true;
                break;
            }
            in.resize(static_cast<std::size_t>(n));
        }
        const char c = in[in_pos++];
        // In text mode each CR is dropped, with or without an LF after it: "a\rb" reads as "ab".
        if (!mode.binary) {
            if (c == '\r')
                continue;
            if (c == kCtrlZ) {
                at_end = true;
                break;
            }
        }
        // The cast keeps bytes above 127 from coming back as negative numbers.
        return static_cast<unsigned char>(c);
    }
    return EOF_;
}

bool FILE::write(std::string_view text)
{
    switch (kind) {
    case Kind::closed: errno = EBADF; return false;
    case Kind::console:
        if (ConsoleSink* sink = console_sink()) {
            sink->write_console(text);
            return true;
        }
        return write_all(STDOUT_FILENO, text.data(), text.size());
    case Kind::error_out: return write_all(STDERR_FILENO, text.data(), text.size());
    case Kind::file: break;
    }
    if (!mode.write) {
        failed = true;
        errno = EBADF;
        return false;
    }
    if (!writing) {
        // Switching from reading: the next write goes where reading stopped, not where
        // the read-ahead left the descriptor. (Pipes cannot seek; they have no place.)
        const std::size_t unread = in.size() - in_pos;
        // With 4096 bytes read and 100 taken, `unread` is 3996 and the descriptor steps back to
        // byte 100.
        if (unread > 0)
            ::lseek(fd, -static_cast<off_t>(unread), SEEK_CUR);
        in.clear();
        in_pos = 0;
        at_end = false;
        writing = true;
    }
    for (const char c : text) {
        if (c == '\n' && !mode.binary)
            out += '\r';
        out += c;
    }
    // Below 4096 pending bytes this succeeds without touching the disk, so a write error may show
    // only at a later flush or at close().
    return out.size() < kBufferSize || flush();
}

// Passes through write() and its translation: a newline in text mode stores two bytes, yet the
// result is the one byte given.
int FILE::put(unsigned char c)
{
    const char byte = static_cast<char>(c);
    return write(std::string_view(&byte, 1)) ? c : EOF_;
}

}  // namespace dos
