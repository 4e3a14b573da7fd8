#include "platform/graphics/font_folders.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

// The folder the running program was loaded from; empty when it cannot be told.
std::filesystem::path executable_folder()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);  // cut short: a longer path than MAX_PATH
    }
}

}  // namespace

// A Windows program keeps its files beside it: the fonts folder next to tictactoe.exe,
// where the zip puts them.
std::vector<std::filesystem::path> default_font_directories()
{
    std::vector<std::filesystem::path> folders;
    if (const char* own = std::getenv("TICTACTOE_FONT_DIR"); own != nullptr && *own != '\0') {
        folders.emplace_back(own);
    }
    if (const auto folder = executable_folder(); !folder.empty()) {
        folders.push_back(folder / "fonts");
    }
    return folders;
}

}  // namespace platform
