#include "platform/graphics/font_files.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace platform {

namespace {

// The Hershey faces nearest in spirit to each classic font: triplex script and complex
// roman for the two the game uses (7 and 8).
constexpr std::array<StrokedFontFile, 10> kFiles = {{
    {"TRIP.CHR", "timesrb.jhf"},  // 1 triplex: the triple-stroked roman
    {"LITT.CHR", "futural.jhf"},  // 2 small: the plain single-stroked roman
    {"SANS.CHR", "futuram.jhf"},  // 3 sans serif: double-stroked, no serifs
    {"GOTH.CHR", "gothiceng.jhf"},  // 4 gothic
    {"SCRI.CHR", "scripts.jhf"},  // 5 script: single-stroked script
    {"SIMP.CHR", "rowmans.jhf"},  // 6 simplex roman
    {"TSCR.CHR", "scriptc.jhf"},  // 7 triplex script: the complex script
    {"LCOM.CHR", "timesr.jhf"},  // 8 complex: the complex roman
    {"EURO.CHR", "rowmand.jhf"},  // 9 european: duplex roman
    {"BOLD.CHR", "rowmant.jhf"},  // 10 bold: triplex roman
}};

// No Hershey font comes near this; anything bigger is not one.
constexpr std::uintmax_t kLargestFontFile = 1 << 20;

}  // namespace

const StrokedFontFile& stroked_font_file(int font) { return kFiles.at(static_cast<std::size_t>(font - 1)); }

LoadedFont load_stroked_font(const std::vector<std::filesystem::path>& folders, std::string_view name)
{
    for (const auto& folder : folders) {
        const auto path = folder / std::string(name);
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (error || !std::filesystem::exists(status)) {
            continue;
        }
        LoadedFont loaded{FontLoad::invalid, nullptr, path};
        if (!std::filesystem::is_regular_file(status) || std::filesystem::file_size(path, error) > kLargestFontFile ||
            error) {
            return loaded;
        }
        std::string text;
        try {
            std::ifstream in(path, std::ios::binary);
            if (!in.is_open()) {
                return loaded;
            }
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) {
                return loaded;
            }
        } catch (const std::ios_base::failure&) {
            // A read that fails (a failing disk, a file of /proc) throws from inside the
            // stream buffer, whatever the stream's exception mask says.
            return loaded;
        }
        loaded.font = StrokedFont::parse(text);
        if (loaded.font) {
            loaded.status = FontLoad::loaded;
        }
        return loaded;
    }
    return {};
}

}  // namespace platform
