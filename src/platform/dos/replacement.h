#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The reason given when a path names something other than a plain file (a pipe, a
// device, a socket): only plain files are read or replaced, so that nothing waits
// forever on a pipe or pours a file into a device. Not an errno value; error_text()
// words it.
inline constexpr int kNotARegularFile = 0x10000;

// The words for a reason a file operation failed: errno's, or kNotARegularFile's.
const char* error_text(int reason);

// A file that is written anew never stands half-written: the new text goes into a file
// beside it, which is renamed into its place only once all of it is stored. A program
// that is killed, or a disk that fills up, leaves the old file or the new one, whole.

// Where `path` ends once its symbolic links are followed: the file a link named
// TicTacToe.txt points to is the one that is replaced, and the link stays a link. The
// end need not exist yet. Empty, with errno set, when the links go round in a circle or
// cannot be read.
std::filesystem::path end_of_links(const std::filesystem::path& path);

// The place a file is read from or written to: where `path` ends once its links are
// followed, and the permissions of the file there, when there is one. Only a plain file
// or nothing yet is such a place: nothing, with errno set, for a folder (EISDIR), for
// anything else (kNotARegularFile), or when the links cannot be followed. (When the
// place cannot be looked at, opening the file tells why.)
struct PlainFile {
    std::filesystem::path path;
    std::optional<std::filesystem::perms> permissions;  // set when a file is there
};
std::optional<PlainFile> plain_file(const std::filesystem::path& path);

// The new file, open for writing (and reading), beside the file it is to replace.
struct StagedFile {
    int fd = -1;
    std::filesystem::path path;
};

// Creates the new file in the folder of `target`, with the permissions `old` (those
// of the file it replaces) when there is an old file, else those a new file gets. fd
// -1, with errno set, on failure.
StagedFile stage_beside(const std::filesystem::path& target, std::optional<std::filesystem::perms> old);

// How surely a staged file is kept before it takes the old one's place. `stored`: on
// the disk itself, so that even a machine that loses power finds the old file or the
// whole new one. `written`: handed to the system whole, which a killed run or a full
// disk cannot undo either, at a small part of the cost (a replay that writes a picture
// every few milliseconds takes twice as long when each one waits for the disk).
enum class Keeping { stored, written };

// Stores the staged file (for good, or as `keeping` says), closes it and renames it
// onto `target`. False, with errno set, when any of that failed: the staged file is
// removed, and `target` is as it was.
bool put_in_place(StagedFile& staged, const std::filesystem::path& target, Keeping keeping = Keeping::stored);

// Closes and removes the staged file, leaving `target` as it was.
void discard(StagedFile& staged);

// Whether the staged file holds the very bytes that `target` holds now.
bool same_bytes(const StagedFile& staged, const std::filesystem::path& target);

// Whether the owner of the file at `place` may not write it: DOS keeps a read-only
// file as it is, and so does every writer here (EACCES).
bool read_only(const PlainFile& place);

// A file of the host's own (a picture, an animation) written anew with one owner:
// staged beside the file it replaces (the end of its links), put in place by
// commit(), and removed when it goes uncommitted, so a run that fails or a full disk
// leaves the old file whole.
class Replacement {
public:
    // Throws std::runtime_error "PATH: reason" when the file cannot be staged, or is
    // not one that is replaced (see plain_file and read_only).
    Replacement(const std::filesystem::path& path, Keeping keeping);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Adds `bytes` to the staged file (buffered: an encoder's many small pieces cost
    // few system calls); throws as the constructor does.
    void write(std::string_view bytes);
    // Moves where the next bytes go, as lseek(2) does, once what is gathered is written:
    // for a file whose header is filled in at its end (a video's). Returns the new
    // offset; throws as the constructor does.
    std::int64_t seek(std::int64_t offset, int whence);
    // Stores the staged file and renames it onto the old one; throws as the
    // constructor does, and the old file stays as it was.
    void commit();

private:
    void flush();
    [[noreturn]] void fail(int reason) const;

    std::filesystem::path path_;  // as the user named it, for the messages
    std::filesystem::path target_;
    Keeping keeping_;
    StagedFile staged_;
    std::string pending_;  // written, not yet handed to the system
};

}  // namespace dos
