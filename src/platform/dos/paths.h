#pragma once

#include <filesystem>
#include <string_view>

namespace dos {

// Where the DOS paths the program names live on this machine. Drive E: is the folder
// the program was started in; c:\windows\desktop is the user's desktop folder. The
// host's run() sets them as it starts (from the user's folders, a replay's root or
// the page's file system); until then nothing is mapped.
struct Drives {
    std::filesystem::path drive_e;
    std::filesystem::path desktop;
};

Drives& drives();  // the current mapping

// The real path for a DOS path such as "e:\\TicTacToe.txt" or
// "c:\\windows\\desktop\\TicTacToe.txt"; empty when the path names no mapped place.
// DOS names are case-blind: drive letters and folder names match in any case, and a
// name matches an existing entry that differs from it only in case. Either slash
// separates; "..", other drives, other folders of C: and characters DOS forbids in a
// name are refused.
std::filesystem::path to_host_path(std::string_view dos_path);

// Whether two paths name one file: once their links are followed, the same file on the
// same device, or, where it does not exist yet, the same name in the same folder.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether the program, writing `dos_path`, would write the host file `file`: the file
// the DOS path maps onto, or one in the same folder whose name differs only in case,
// which the program finds (and replaces) once it exists.
bool writes_onto(std::string_view dos_path, const std::filesystem::path& file);

}  // namespace dos
