#pragma once

#include <filesystem>
#include <string_view>

// The user's own folders, as the desktop names them: the home folder, and the folders
// that the XDG user-dirs.dirs file names (desktop, pictures...); on Windows the known
// folders of the user's profile.
namespace platform {

// $HOME, else the home folder of the user's account; empty when there is none.
std::filesystem::path home_folder();

// The folder the program was started in (empty when it cannot be told).
std::filesystem::path start_folder();

// The desktop folder: XDG_DESKTOP_DIR, else ~/Desktop (on Windows the known Desktop
// folder).
std::filesystem::path desktop_folder();

// The pictures folder: XDG_PICTURES_DIR (on Windows the known Pictures folder); empty
// when there is none.
std::filesystem::path user_pictures_folder();

// The folder where programs keep their settings: $XDG_CONFIG_HOME, else ~/.config (on
// Windows the roaming application data folder, %APPDATA%); empty when there is none.
std::filesystem::path config_folder();

#ifndef _WIN32
// The XDG user-dirs.dirs file, which the free desktops keep.

// The folder that a user-dirs.dirs text names for `key` (XDG_DESKTOP_DIR,
// XDG_PICTURES_DIR...), "$HOME" standing for `home`; empty when it names none.
std::filesystem::path user_dir_from_user_dirs(std::string_view text, std::string_view key,
                                              const std::filesystem::path& home);

// The folder the user's own user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config) names for
// `key`; empty when it names none.
std::filesystem::path user_dir(std::string_view key);
#endif  // _WIN32

}  // namespace platform
