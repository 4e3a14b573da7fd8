#pragma once

#include <filesystem>
#include <string_view>

// The user's own folders, as the desktop names them: the home folder, and the folders
// that the XDG user-dirs.dirs file names (desktop, pictures...).
namespace platform {

// $HOME, else the home folder of the user's account; empty when there is none.
std::filesystem::path home_folder();

// The folder the program was started in (empty when it cannot be told).
std::filesystem::path start_folder();

// The folder that a user-dirs.dirs text names for `key` (XDG_DESKTOP_DIR,
// XDG_PICTURES_DIR...), "$HOME" standing for `home`; empty when it names none.
std::filesystem::path user_dir_from_user_dirs(std::string_view text, std::string_view key,
                                              const std::filesystem::path& home);

// The folder the user's own user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config) names for
// `key`; empty when it names none.
std::filesystem::path user_dir(std::string_view key);

// The desktop folder: XDG_DESKTOP_DIR, else ~/Desktop.
std::filesystem::path desktop_folder();

}  // namespace platform
