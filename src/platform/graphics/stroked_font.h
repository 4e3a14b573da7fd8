#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// A stroked font in the Hershey format: each glyph is a few pen strokes on a grid of
// font units, with y growing downwards, capitals standing from -12 to the baseline at 9,
// and a left and right edge that give the glyph's advance.
class StrokedFont {
public:
    struct Point {
        int x, y;
    };
    struct Glyph {
        int left = 0, right = 0;
        std::vector<std::vector<Point>> strokes;
    };

    // The font in a Hershey file's text; null when the text is not such a font.
    static std::unique_ptr<StrokedFont> parse(std::string_view text);

    // The glyph of a character code, or null when the font has none for it. The glyphs
    // of a file stand for the characters from the blank (32) on, in order.
    const Glyph* glyph(unsigned char code) const;
    std::size_t size() const { return glyphs_.size(); }

private:
    std::vector<Glyph> glyphs_;
};

}  // namespace platform
