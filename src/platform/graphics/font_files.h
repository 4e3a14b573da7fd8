#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/stroked_font.h"

namespace platform {

// Stroked font n (1-10) is known to the program by the name of its classic font file,
// such as TSCR.CHR, which the error messages show; its strokes come from the Hershey
// font file that is looked for in its place.
struct StrokedFontFile {
    std::string_view classic_name;  // "TSCR.CHR"
    std::string_view hershey_name;  // "scriptc.jhf"
};
const StrokedFontFile& stroked_font_file(int font);

enum class FontLoad { loaded, missing, invalid };
struct LoadedFont {
    FontLoad status = FontLoad::missing;
    std::unique_ptr<StrokedFont> font;
    std::filesystem::path file;  // the file found, when one was
};

// Reads the first file called `name` in the folders, in order: missing when no folder
// has it, invalid when the file found cannot be read or is not a Hershey font.
LoadedFont load_stroked_font(const std::vector<std::filesystem::path>& folders, std::string_view name);

}  // namespace platform
