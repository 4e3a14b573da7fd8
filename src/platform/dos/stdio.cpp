#include "platform/dos/stdio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/file.h"
#include "platform/dos/paths.h"

namespace dos {

namespace {

// Every stream of the program. The two standard ones live here for good; the ones
// fopen makes are owned here until fclose, so a stale pointer is recognised as such
// instead of being followed.
struct Streams {
    FILE standard_output;
    FILE standard_error;
    std::vector<std::unique_ptr<FILE>> opened;
    std::string last_error;

    Streams() { open_standard(); }
    // What is still open at the very end is written out, as the C library does.
    ~Streams()
    {
        for (auto& stream : opened)
            stream->close();
        standard_output.close();
        standard_error.close();
    }
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;

    void open_standard()
    {
        standard_output = FILE{};
        standard_output.kind = FILE::Kind::console;
        standard_error = FILE{};
        standard_error.kind = FILE::Kind::error_out;
    }

    bool known(const FILE* stream) const
    {
        return stream == &standard_output || stream == &standard_error ||
            std::any_of(opened.begin(), opened.end(), [stream](const auto& owned) { return owned.get() == stream; });
    }
};

Streams& streams()
{
    static Streams all;
    return all;
}

void record_failure(int reason) { streams().last_error = error_text(reason); }

// The stream behind a pointer the program passed, or nullptr (with the reason
// recorded) when it names no stream of ours or one that is closed.
FILE* open_stream(FILE* stream)
{
    if (stream == nullptr || !streams().known(stream) || stream->kind == FILE::Kind::closed) {
        record_failure(EBADF);
        return nullptr;
    }
    return stream;
}

// Opens the DOS path `path` onto the closed object `stream`.
bool open_onto(FILE& stream, const char* path, const char* mode)
{
    OpenMode parsed;
    if (path == nullptr || !parse_mode(mode, parsed)) {
        record_failure(EINVAL);
        return false;
    }
    const std::filesystem::path host = to_host_path(path);
    if (host.empty()) {
        // Like a drive or folder that is not there.
        record_failure(ENOENT);
        return false;
    }
    if (!stream.open_file(host, parsed)) {
        record_failure(errno);
        return false;
    }
    // Writing a file anew that another stream is still reading copies it onto itself
    // (the desktop folder can be the folder the program started in).
    Streams& all = streams();
    stream.copies_onto_source = all.standard_output.reads_same_file_as(stream) ||
        std::any_of(all.opened.begin(), all.opened.end(), [&stream](const auto& other) {
                                    return other.get() != &stream && other->reads_same_file_as(stream);
                                });
    return true;
}

bool close_stream(FILE& stream)
{
    if (stream.close())
        return true;
    record_failure(errno);
    return false;
}

}  // namespace

FILE* stdout_stream() { return &streams().standard_output; }

FILE* stderr_stream() { return &streams().standard_error; }

FILE* fopen(const char* path, const char* mode)
{
    auto stream = std::make_unique<FILE>();
    if (!open_onto(*stream, path, mode))
        return nullptr;
    streams().opened.push_back(std::move(stream));
    return streams().opened.back().get();
}

FILE* freopen(const char* path, const char* mode, FILE* stream)
{
    if (stream == nullptr || !streams().known(stream)) {
        record_failure(EBADF);
        return nullptr;
    }
    // As in C, a failure to close the old file does not stop the reopening.
    stream->close();
    return open_onto(*stream, path, mode) ? stream : nullptr;
}

int fclose(FILE* stream)
{
    FILE* open = open_stream(stream);
    if (open == nullptr)
        return EOF_;
    const bool closed = close_stream(*open);
    auto& opened = streams().opened;
    std::erase_if(opened, [open](const auto& owned) { return owned.get() == open; });
    return closed ? 0 : EOF_;
}

int fflush(FILE* stream)
{
    FILE* open = open_stream(stream);
    if (open == nullptr)
        return EOF_;
    if (open->flush())
        return 0;
    record_failure(errno);
    return EOF_;
}

int getc(FILE* stream)
{
    FILE* open = open_stream(stream);
    if (open == nullptr)
        return EOF_;
    errno = 0;
    const int c = open->get();
    if (c == EOF_ && errno != 0)
        record_failure(errno);
    return c;
}

int putc(int c, FILE* stream)
{
    FILE* open = open_stream(stream);
    if (open == nullptr)
        return EOF_;
    const int written = open->put(static_cast<unsigned char>(c));
    if (written == EOF_)
        record_failure(errno);
    return written;
}

int fputs(const char* s, FILE* stream)
{
    FILE* open = open_stream(stream);
    if (open == nullptr || s == nullptr)
        return EOF_;
    if (open->write(s))
        return 0;
    record_failure(errno);
    return EOF_;
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* stream)
{
    FILE* open = open_stream(stream);
    if (open == nullptr || data == nullptr || size == 0 || count == 0)
        return 0;
    if (open->write(std::string_view(static_cast<const char*>(data), size * count)))
        return count;
    record_failure(errno);
    return 0;
}

int feof(const FILE* stream) { return stream != nullptr && streams().known(stream) && stream->at_end; }

int ferror(const FILE* stream) { return stream != nullptr && streams().known(stream) && stream->failed; }

int close_all()
{
    Streams& all = streams();
    bool ok = true;
    for (auto& stream : all.opened)
        ok = close_stream(*stream) && ok;
    all.opened.clear();
    ok = close_stream(all.standard_output) && ok;
    if (all.standard_error.kind == FILE::Kind::file)
        ok = close_stream(all.standard_error) && ok;
    return ok ? 0 : EOF_;
}

const char* last_error() { return streams().last_error.c_str(); }

void reset_streams()
{
    Streams& all = streams();
    close_all();
    all.open_standard();
    all.last_error.clear();
}

}  // namespace dos
