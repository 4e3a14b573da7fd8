#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/dos/replacement.h"
#include "platform/dos/stdio.h"

namespace dos {

// What a mode string such as "r", "w+" or "rb" asks for.
struct OpenMode {
    int flags = 0;  // open(2) flags
    bool read = false;
    bool write = false;
    bool binary = false;  // no CR LF translation, no Ctrl-Z end
};

// Parses a C mode string; false when it is not one.
bool parse_mode(const char* mode, OpenMode& parsed);

// One stream. A file stream owns a descriptor and buffers both ways; one opened to
// write a file anew ("w", "w+") writes a staged file beside it, which takes the old
// file's place when it is closed with nothing lost (see dos/replacement.h). The console
// stream hands every write straight to the console's sink (DOS's console is
// unbuffered); the error stream writes straight to the process's standard error.
// The object outlives close and reopen, so that freopen can keep its address.
struct FILE {
    enum class Kind { closed, file, console, error_out };

    Kind kind = Kind::closed;
    int fd = -1;
    OpenMode mode;
    bool at_end = false;  // end of file or Ctrl-Z seen
    bool failed = false;  // a read or write error happened (sticky until reopen)
    bool writing = false;  // the last operation on a read/write file was a write
    int lost_errno = 0;  // why written bytes were lost, for close to report; 0: none

    // The file this stream reads or writes in place, or the one its staged file is to
    // replace (nothing: there was none at open, or it cannot be told).
    std::optional<FileIdentity> identity;
    std::filesystem::path replaces;  // the file a staged stream takes the place of
    StagedFile staged;  // where it writes meanwhile
    bool copies_onto_source = false;  // replaces a file that another stream is reading

    std::string out;  // translated bytes not yet written
    std::vector<char> in;  // bytes read but not yet handed out
    std::size_t in_pos = 0;

    // Opens the host file onto this (closed) object; false with errno set. Only a
    // plain file is opened (a folder fails with EISDIR, anything else with
    // kNotARegularFile), and a link is followed to the file it names.
    bool open_file(const std::filesystem::path& host_path, const OpenMode& mode);

    // Whether this stream reads the file that `other` is to replace.
    bool reads_same_file_as(const FILE& other) const;

    // Writes the pending bytes; false (and `failed`) with errno set when they could not
    // all be written.
    bool flush();

    // Flushes and releases the descriptor; false with errno set when anything buffered
    // was lost or the system reported a failure on close. A staged file takes the place
    // of the old one only when nothing was lost; otherwise it is removed and the old file
    // stays as it was. A copy of a file onto itself leaves the file untouched when the
    // bytes are the same. Leaves the object closed.
    bool close();

    // Text-mode byte operations; EOF_ on end or error (errno set on error).
    int get();
    int put(unsigned char c);
    bool write(std::string_view text);
};

}  // namespace dos
