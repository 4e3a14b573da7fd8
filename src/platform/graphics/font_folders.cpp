/*
 * Lists the folders searched for stroked fonts, without checking that they exist;
 * load_stroked_font takes the first match, so order is priority.
 */
#include "platform/graphics/font_folders.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::vector<std::filesystem::path> default_font_directories()
{
    std::vector<std::filesystem::path> folders;
    if (const char* own = std::getenv("TICTACTOE_FONT_DIR"); own != nullptr && *own != '\0') {
        folders.emplace_back(own);
    }
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // The first parent_path drops the program's name, the second its folder: /opt/bin/game
        // leads to /opt/share.
        folders.push_back(executable.parent_path().parent_path() / "share" / "tictactoe" / "fonts");
    }
    folders.emplace_back("/usr/share/hershey-fonts");
    return folders;
}

}  // namespace platform
