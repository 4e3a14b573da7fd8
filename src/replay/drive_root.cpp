/*
 * Settles which folder a replay writes into and whether it outlives the run. The constructor fixes
 * the path and two flags; the destructor and kept_temporary() then put the same question to the
 * folder, so the path one reports is the folder the other leaves behind.
 */
#include "replay/drive_root.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace replay {

namespace fs = std::filesystem;

namespace {

// $TMPDIR, as every program takes it: unset or empty, it is /tmp.
fs::path temporary_folders()
{
    const char* named = std::getenv("TMPDIR");
    return named != nullptr && *named != '\0' ? fs::path(named) : fs::path("/tmp");
}

fs::path make_temporary_folder()
{
    const fs::path folders = temporary_folders();
    // mkdtemp writes the name it chose over the six X's in this very string, so the buffer must be
    // writable and is the path to return.
    std::string name = (folders / "tictactoe-replay-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder in " + folders.string() + ": " + std::strerror(errno));
    return name;
}

// Nothing in the folder but an empty Desktop.
bool untouched(const fs::path& root)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        if (entry.path().filename() != "Desktop" || !fs::is_empty(entry.path(), error))
            return false;
    }
    // A folder that could not be read counts as written into, so it is kept rather than removed.
    return !error;
}

}  // namespace

DriveRoot::DriveRoot(const std::optional<fs::path>& asked, Temporary temporary)
{
    if (asked) {
        path_ = fs::absolute(*asked);
        if (!fs::exists(path_))
            fs::create_directories(desktop());
        else if (!fs::is_directory(path_))
            throw fs::filesystem_error("--root is not a folder", path_,
                                       std::make_error_code(std::errc::not_a_directory));
    } else {
        path_ = make_temporary_folder();
        temporary_ = true;
        discarded_ = temporary == Temporary::discarded;
        fs::create_directory(desktop());
    }
}

DriveRoot::~DriveRoot()
{
    if (temporary_ && (discarded_ || untouched(path_))) {
        // The overload with an error code does not throw when removal fails, as suits a
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

std::optional<fs::path> DriveRoot::kept_temporary() const
{
    if (!temporary_ || discarded_ || untouched(path_))
        return std::nullopt;
    return path_;
}

}  // namespace replay
