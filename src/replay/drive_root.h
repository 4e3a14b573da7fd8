#pragma once

#include <filesystem>
#include <optional>

namespace replay {

// The folder that stands for drive E: in a replay, with the desktop folder inside it
// (Desktop). A replay never writes outside it, so the user's own desktop stays as it
// is.
class DriveRoot {
public:
    // The folder --root names, made with its Desktop when it is missing (an existing
    // one is taken as it is, so a test can leave the desktop out); or, without one, a
    // new temporary folder in $TMPDIR (else /tmp). Throws
    // std::filesystem::filesystem_error when --root cannot be made or is no folder,
    // std::runtime_error when the temporary folder cannot be made.
    // A temporary folder is kept when the program wrote into it, for the user to look
    // at, unless it is `discarded`: then it goes whatever it holds.
    enum class Temporary { kept_when_written, discarded };
    explicit DriveRoot(const std::optional<std::filesystem::path>& asked,
                       Temporary temporary = Temporary::kept_when_written);
    ~DriveRoot();
    DriveRoot(const DriveRoot&) = delete;
    DriveRoot& operator=(const DriveRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path desktop() const { return path_ / "Desktop"; }

    // A temporary folder that the program wrote into, which is kept for the user to
    // look at; nothing when --root was given or the run wrote nothing (the destructor
    // then removes the temporary folder).
    std::optional<std::filesystem::path> kept_temporary() const;

private:
    std::filesystem::path path_;
    bool temporary_ = false;
    bool discarded_ = false;
};

}  // namespace replay
