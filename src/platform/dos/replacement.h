#pragma once

#include <filesystem>
#include <optional>

namespace dos {

// A file that is written anew never stands half-written: the new text goes into a file
// beside it, which is renamed into its place only once all of it is stored. A program
// that is killed, or a disk that fills up, leaves the old file or the new one, whole.

// Where `path` ends once its symbolic links are followed: the file a link named
// TicTacToe.txt points to is the one that is replaced, and the link stays a link. The
// end need not exist yet. Empty, with errno set, when the links go round in a circle or
// cannot be read.
std::filesystem::path end_of_links(const std::filesystem::path& path);

// The new file, open for writing (and reading), beside the file it is to replace.
struct StagedFile {
    int fd = -1;
    std::filesystem::path path;
};

// Creates the new file in the folder of `target`, with the permissions `old` (those
// of the file it replaces) when there is an old file, else those a new file gets. fd
// -1, with errno set, on failure.
StagedFile stage_beside(const std::filesystem::path& target, std::optional<std::filesystem::perms> old);

// Stores the staged file for good, closes it and renames it onto `target`. False, with
// errno set, when any of that failed: the staged file is removed, and `target` is as it
// was.
bool put_in_place(StagedFile& staged, const std::filesystem::path& target);

// Closes and removes the staged file, leaving `target` as it was.
void discard(StagedFile& staged);

// Whether the staged file holds the very bytes that `target` holds now.
bool same_bytes(const StagedFile& staged, const std::filesystem::path& target);

}  // namespace dos
