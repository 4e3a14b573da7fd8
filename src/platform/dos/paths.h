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
std::filesystem::path to_host_path(std::string_view dos_path);

}  // namespace dos
