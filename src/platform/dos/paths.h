#pragma once

#include <filesystem>
#include <string_view>

namespace dos {

// Where the DOS paths the program names live on this machine. Drive E: is the folder
// the program was started in; c:\windows\desktop is the user's desktop folder.
struct Drives {
    std::filesystem::path drive_e;
    std::filesystem::path desktop;
};

Drives& drives();                 // the current mapping (defaults from the environment)
Drives default_drives();          // current folder, XDG desktop directory else ~/Desktop

// The real path for a DOS path such as "e:\\TicTacToe.txt" or
// "c:\\windows\\desktop\\TicTacToe.txt"; empty when the path names no mapped place.
// DOS names are case-blind: drive letters and folder names match in any case, and a
// name matches an existing entry that differs from it only in case. Either slash
// separates; "..", other drives, other folders of C: and characters DOS forbids in a
// name are refused.
std::filesystem::path to_host_path(std::string_view dos_path);

// The desktop folder named by the text of an XDG user-dirs.dirs file (its
// XDG_DESKTOP_DIR line, "$HOME" standing for `home`); empty when it names none.
std::filesystem::path desktop_from_user_dirs(std::string_view text,
                                             const std::filesystem::path& home);

// The same for any key of the file (XDG_PICTURES_DIR...), and the folder that the
// user's own user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config) names for `key`.
std::filesystem::path user_dir_from_user_dirs(std::string_view text, std::string_view key,
                                              const std::filesystem::path& home);
std::filesystem::path user_dir(std::string_view key);

}  // namespace dos
