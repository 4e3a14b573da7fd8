#include "platform/graphics/stroked_font.h"

#include <optional>
#include <string>

namespace platform {

namespace {

constexpr int kFirstCode = 32;
constexpr int kGlyphsUsed = 96;  // the blank to code 127; further glyphs have no code
constexpr char kOrigin = 'R';  // a coordinate is its character's distance from 'R'

// A field of digits, possibly padded with blanks; nothing else.
std::optional<int> number_field(std::string_view field)
{
    int value = 0;
    bool any = false;
    for (const char c : field) {
        if (c == ' ') {
            if (any) {
                return std::nullopt;  // a blank after the digits
            }
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        any = true;
    }
    return any ? std::optional<int>(value) : std::nullopt;
}

bool coordinate_char(char c) { return c >= ' ' && c <= '~'; }

class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line)
    {
        if (pos_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

// A glyph record is a five-column glyph number, a three-column count of coordinate
// pairs (the edges included), then the pairs: the left and right edges first, then the
// points, with " R" lifting the pen. A long record may go on over further lines.
std::unique_ptr<StrokedFont> StrokedFont::parse(std::string_view text)
{
    auto font = std::make_unique<StrokedFont>();
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (blank(line)) {
            continue;
        }
        if (line.size() < 8) {
            return nullptr;
        }
        const auto number = number_field(line.substr(0, 5));
        const auto pairs = number_field(line.substr(5, 3));
        if (!number || !pairs || *pairs < 1) {
            return nullptr;
        }
        const std::size_t wanted = 2 * static_cast<std::size_t>(*pairs);
        std::string data(line.substr(8));
        while (data.size() < wanted) {
            std::string_view more;
            if (!lines.next(more)) {
                return nullptr;  // the file ends inside a record
            }
            data += more;
        }
        if (!blank(std::string_view(data).substr(wanted))) {
            return nullptr;
        }
        Glyph glyph;
        bool pen_up = true;
        for (std::size_t i = 0; i < wanted; i += 2) {
            const char cx = data[i], cy = data[i + 1];
            if (!coordinate_char(cx) || !coordinate_char(cy)) {
                return nullptr;
            }
            if (i == 0) {
                glyph.left = cx - kOrigin, glyph.right = cy - kOrigin;
            } else if (cx == ' ' && cy == kOrigin) {
                pen_up = true;
            } else {
                if (pen_up) {
                    glyph.strokes.emplace_back();
                    pen_up = false;
                }
                glyph.strokes.back().push_back({cx - kOrigin, cy - kOrigin});
            }
        }
        if (glyph.right < glyph.left) {
            return nullptr;
        }
        if (font->glyphs_.size() < kGlyphsUsed) {
            font->glyphs_.push_back(std::move(glyph));
        }
    }
    if (font->glyphs_.empty()) {
        return nullptr;
    }
    return font;
}

const StrokedFont::Glyph* StrokedFont::glyph(unsigned char code) const
{
    if (code < kFirstCode) {
        return nullptr;
    }
    const std::size_t index = code - kFirstCode;
    return index < glyphs_.size() ? &glyphs_[index] : nullptr;
}

}  // namespace platform
