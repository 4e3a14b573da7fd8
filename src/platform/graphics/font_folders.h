#pragma once

#include <filesystem>
#include <vector>

namespace platform {

// $TICTACTOE_FONT_DIR (when set), <the executable's folder>/../share/tictactoe/fonts and
// /usr/share/hershey-fonts, in this order; on Windows $TICTACTOE_FONT_DIR and the fonts
// folder beside the executable.
std::vector<std::filesystem::path> default_font_directories();

}  // namespace platform
