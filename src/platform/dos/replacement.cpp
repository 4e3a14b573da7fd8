/*
 * Replaces a file by writing its successor under a temporary name in the same folder and renaming
 * that over it. The free functions report failure through errno, so each cleanup path has to
 * preserve it; Replacement turns those reasons into exceptions. Its constructor resolves links,
 * checks the place and stages the file, write() gathers bytes that flush() hands to the
 * descriptor, and commit() passes the staged file to put_in_place(). A StagedFile owns both its
 * descriptor and its name on disk, and resetting it to the empty state marks that ownership as
 * ended.
 */
#include "platform/dos/replacement.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/file.h"
#include "platform/dos/host_files.h"

namespace dos {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

// What a Replacement gathers before it writes.
constexpr std::size_t kReplacementBuffer = std::size_t{64} * 1024;

// Reads up to `size` bytes, riding out interrupted and short reads; -1 on an error.
long read_fully(int fd, char* data, std::size_t size)
{
    // A count below `size` means the end of the file was reached, never just a short read;
    // same_bytes() relies on this to compare chunk by chunk.
    std::size_t got = 0;
    while (got < size) {
        const auto n = ::read(fd, data + got, static_cast<unsigned>(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

// errno for a failure std::filesystem reported: its own number where it is one.
int errno_of(const std::error_code& error) { return error.category() == std::generic_category() ? error.value() : EIO; }

}  // namespace

const char* error_text(int reason) { return reason == kNotARegularFile ? "Not a regular file" : std::strerror(reason); }

fs::path end_of_links(const fs::path& path)
{
    fs::path at = path;
    // The path itself is looked at first, so a chain of 40 links still resolves and a 41st link
    // ends in ELOOP.
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        // Tested before `error`, because a missing file may set that too, and a missing end is a
        // valid result here.
        if (status.type() == fs::file_type::not_found)
            return at;
        if (error) {
            errno = errno_of(error);
            return {};
        }
        if (!fs::is_symlink(status))
            return at;
        const fs::path points_to = fs::read_symlink(at, error);
        if (error) {
            errno = errno_of(error);
            return {};
        }
        // A relative link counts from the folder that holds it: /a/x pointing to ../b/y goes on as
        // /a/../b/y.
        at = points_to.is_absolute() ? points_to : at.parent_path() / points_to;
    }
    errno = ELOOP;
    return {};
}

std::optional<PlainFile> plain_file(const fs::path& path)
{
    PlainFile place{end_of_links(path), std::nullopt};
    if (place.path.empty())
        return std::nullopt;
    // A folder opens for reading on this system but never on DOS; a pipe would wait for
    // a writer or a reader that never comes.
    std::error_code error;
    const fs::file_status status = fs::status(place.path, error);
    if (fs::is_directory(status)) {
        errno = EISDIR;
        return std::nullopt;
    }
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            errno = kNotARegularFile;
            return std::nullopt;
        }
        place.permissions = status.permissions();
    }
    return place;
}

StagedFile stage_beside(const fs::path& target, std::optional<fs::perms> old)
{
    // A hidden name of its own: a run that is killed leaves it beside the old file,
    // where it says what it was, and a later run picks another.
    std::random_device seed;
    std::mt19937 pick(seed());
    StagedFile staged;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For /d/pic.png this gives a name like /d/.pic.png.4711. Sharing the target's folder
        // keeps the later rename within one file system.
        staged.path =
            target.parent_path() / ("." + target.filename().string() + "." + std::to_string(pick() % 1000000));
        // O_EXCL makes the open fail on a name already taken, so no existing file is overwritten;
        // only that failure (EEXIST) is worth another name.
        staged.fd = open_host_file(staged.path, O_RDWR | O_CREAT | O_EXCL);
        if (staged.fd >= 0 || errno != EEXIST)
            break;
    }
    if (staged.fd < 0)
        return {};
    if (old) {
        std::error_code error;
        fs::permissions(staged.path, *old, error);
        if (error) {
            discard(staged);
            errno = errno_of(error);
            return {};
        }
    }
    return staged;
}

bool put_in_place(StagedFile& staged, const fs::path& target, Keeping keeping)
{
    int reason = 0;
    // The first failure is the one reported; the close below still runs, but its error counts only
    // if syncing succeeded.
    if (keeping == Keeping::stored && !sync_host_file(staged.fd))
        reason = errno;
    if (::close(staged.fd) != 0 && reason == 0)
        reason = errno;
    // Cleared even when close failed, so that discard() does not close the same number a second
    // time.
    staged.fd = -1;
    if (reason == 0) {
        std::error_code error;
        fs::rename(staged.path, target, error);
        if (error)
            reason = errno_of(error);
    }
    if (reason != 0) {
        discard(staged);
        errno = reason;
        return false;
    }
    // Forgets the name without removing anything: a later discard(), such as the one in
    // ~Replacement, then has nothing to do.
    staged = {};
    return true;
}

void discard(StagedFile& staged)
{
    // Callers report the failure that led here, so the cleanup's own calls must not change errno.
    const int saved = errno;
    if (staged.fd >= 0)
        ::close(staged.fd);
    if (!staged.path.empty()) {
        std::error_code ignored;
        fs::remove(staged.path, ignored);
    }
    staged = {};
    errno = saved;
}

// Moves the staged file's offset, so a caller that writes more afterwards has to seek first. A
// target that cannot be opened counts as different.
bool same_bytes(const StagedFile& staged, const fs::path& target)
{
    const int old = open_host_file(target, O_RDONLY);
    if (old < 0)
        return false;
    bool same = ::lseek(staged.fd, 0, SEEK_SET) == 0;
    std::array<char, 4096> mine{};
    std::array<char, 4096> theirs{};
    while (same) {
        const long a = read_fully(staged.fd, mine.data(), mine.size());
        const long b = read_fully(old, theirs.data(), theirs.size());
        // With 5000 bytes staged against 4096 in the target, the first round matches at 4096 each,
        // and the second reads 904 against 0 and ends as different.
        same = a >= 0 && a == b && std::equal(mine.begin(), mine.begin() + a, theirs.begin());
        if (a <= 0)
            break;
    }
    ::close(old);
    return same;
}

bool read_only(const PlainFile& place)
{
    return place.permissions && (*place.permissions & fs::perms::owner_write) == fs::perms::none;
}

Replacement::Replacement(const fs::path& path, Keeping keeping) : path_(path), keeping_(keeping)
{
    // Both checks come before staging: a constructor that throws runs no destructor, so no staged
    // file may be left in its hands at that point.
    const std::optional<PlainFile> place = plain_file(path);
    if (!place)
        fail(errno);
    if (read_only(*place))
        fail(EACCES);
    target_ = place->path;
    staged_ = stage_beside(target_, place->permissions);
    if (staged_.fd < 0)
        fail(errno);
}

Replacement::~Replacement() { discard(staged_); }

void Replacement::write(std::string_view bytes)
{
    pending_ += bytes;
    // The limit is a threshold, not a cap: 65000 bytes held plus 1000 more makes 66000, past
    // 65536, and all of them go out together.
    if (pending_.size() >= kReplacementBuffer)
        flush();
}

void Replacement::flush()
{
    std::string_view bytes = pending_;
    while (!bytes.empty()) {
        const auto n = ::write(staged_.fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so it is given EIO rather than a stale reason.
        if (n <= 0)
            fail(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    pending_.clear();
}

std::int64_t Replacement::seek(std::int64_t offset, int whence)
{
    // The gathered bytes belong at the old offset, and a seek relative to the current position has
    // to count them.
    flush();
    const off_t at = ::lseek(staged_.fd, static_cast<off_t>(offset), whence);
    if (at < 0)
        fail(errno);
    return at;
}

void Replacement::commit()
{
    flush();
    if (!put_in_place(staged_, target_, keeping_))
        fail(errno);
}

void Replacement::fail(int reason) const { throw std::runtime_error(path_.string() + ": " + error_text(reason)); }

}  // namespace dos
