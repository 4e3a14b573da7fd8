#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/framebuffer.h"

namespace platform {

class StrokedFont;

struct ViewPort {
    int left = 0, top = 0, right = Framebuffer::width - 1, bottom = Framebuffer::height - 1;
    bool clip = true;
};

// What outtextxy drew, for the replay tool's event log: the colour as shown (0-15) and
// the font and size in effect after any fall-back.
struct TextDrawn {
    int x = 0, y = 0, colour = 0, font = 0, size = 0;
    std::string text;
};

// The graphics kernel: the drawing state and the framebuffer it draws into. Every
// drawing call is a function of the two alone, so the kernel is tested without a host.
// The global calls of graphics.h forward to the kernel of the running machine.
class GraphicsKernel {
public:
    static constexpr int kFontCount = 11;  // font 0 (bitmap) and the stroked fonts 1-10

    GraphicsKernel();
    ~GraphicsKernel();
    GraphicsKernel(const GraphicsKernel&) = delete;
    GraphicsKernel& operator=(const GraphicsKernel&) = delete;

    // The state initgraph leaves: whole-screen viewport with clipping, colour 15, solid
    // fill in 15, font 0 size 1 horizontal, nothing pending. The screen is cleared.
    // Where fonts are looked for and the fonts already loaded are kept.
    void reset();
    void set_font_directory(std::string directory);  // the directory given to initgraph

    // Where stroked font files are looked for after the initgraph directory. Unset, this
    // is $TICTACTOE_FONT_DIR, <executable's folder>/../share/tictactoe/fonts and
    // /usr/share/hershey-fonts. Tests set it to keep the machine's fonts out of reach.
    void set_font_fallback_directories(std::vector<std::filesystem::path> directories);
    // Makes every stroked font file count as missing (the replay tool's --no-fonts).
    void set_stroked_fonts_missing(bool missing);

    int result();  // graphresult: returns and clears
    void fail(int code);  // records a pending error
    // grapherrormsg's text; rows -8 and -13 name the font file tried last.
    std::string error_message(int code) const;
    static std::string error_message(int code, std::string_view font_file);
    const std::string& last_font_file() const;

    void clear_device();
    void set_colour(int colour);
    int colour() const;  // as set: the low 8 bits
    void set_viewport(int left, int top, int right, int bottom, bool clip);
    const ViewPort& viewport() const;
    void clear_viewport();

    void put_pixel(int x, int y, int colour);
    int get_pixel(int x, int y) const;
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int left, int top, int right, int bottom);
    void circle(int x, int y, int radius);
    void set_fill_style(int pattern, int colour);
    void flood_fill(int x, int y, int border);

    void set_text_style(int font, int direction, int size);
    void out_text_xy(int x, int y, std::string_view text);

    // One character of the console's 8x16 font in the text cell whose top left pixel is
    // (x, y), in screen coordinates, painting the whole cell (glyph and background).
    void draw_console_cell(int x, int y, unsigned char ch, int foreground, int background);

    Framebuffer& framebuffer();
    const Framebuffer& framebuffer() const;

    // Told each text drawn (the replay tool's log, tests). The record is the kernel's
    // own and lasts until the next text: a listener that keeps it copies it.
    std::function<void(const TextDrawn&)> on_text;

    // Told once for each stroked font that cannot be used, the first time a text style
    // asks for it, in one line: which file, and that the 8x8 font stands in. Unset, the
    // line goes to standard error.
    std::function<void(const std::string&)> on_font_unusable;

    // The text style in effect (after any fall-back).
    int font() const { return font_; }
    int text_direction() const { return direction_; }
    int text_size() const { return size_; }
    int fill_pattern() const { return fill_pattern_; }
    int fill_colour() const { return fill_colour_; }

private:
    // Plots one pixel given in viewport coordinates, clipped; `colour` is already 0-15.
    void plot(std::int64_t x, std::int64_t y, std::uint8_t colour);
    // A one-pixel line in viewport coordinates, clipped, touching only visible steps.
    void segment(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint8_t colour);
    // The rectangle, in screen coordinates, that drawing is clipped to.
    struct Box {
        int left, top, right, bottom;
    };
    Box clip_box() const;
    std::uint8_t shown_colour() const;

    const StrokedFont* stroked_font(int font);  // loads on first use; null on failure
    void report_unusable(int font, const std::string& why);
    std::vector<std::filesystem::path> font_search_path() const;
    void draw_bitmap_text(int x, int y, std::string_view text, std::uint8_t colour);
    void draw_glyph_clipped(std::int64_t left, std::int64_t top, const std::uint8_t* rows, std::uint8_t colour);
    void draw_glyph_turned(std::int64_t x, std::int64_t y, const std::uint8_t* rows, std::uint8_t colour);
    void draw_stroked_text(int x, int y, std::string_view text, const StrokedFont& font, std::uint8_t colour);
    template <typename Line>
    void for_each_stroke(std::string_view text, const StrokedFont& font, Line line) const;

    // The pixels of a stroked text placed at (0, 0), unclipped (where strokes meet, a
    // pixel is there twice): a text drawn
    // again and again (an animation flashes its word at every step) is drawn from them.
    // A font is never unloaded, so its number names it for good.
    struct TextShape {
        int font = -1, size = 0, direction = 0;
        std::string text;
        std::vector<std::pair<int, int>> pixels;
        int left = 0, top = 0, right = -1, bottom = -1;
        // The same pixels as masks of eight pixels side by side (a byte each, all ones
        // where the shape has a pixel), those with a pixel alone: a word drawn whole is
        // a hundred or so word-wide blends instead of many hundreds of single pixels.
        struct Eight {
            int dx, dy;  // of its first pixel, from (left, top)
            std::uint64_t mask;
        };
        std::vector<Eight> eights;
    };
    const TextShape& text_shape(std::string_view text, const StrokedFont& font);

    std::unique_ptr<Framebuffer> frame_;
    int colour_ = 15;
    int fill_pattern_ = 1;
    int fill_colour_ = 15;
    int font_ = 0;
    int direction_ = 0;
    int size_ = 1;
    ViewPort viewport_;
    int pending_ = 0;

    std::string font_directory_;
    std::optional<std::vector<std::filesystem::path>> fallback_directories_;
    bool stroked_fonts_missing_ = false;
    std::string last_font_file_;
    std::array<std::unique_ptr<StrokedFont>, kFontCount> fonts_;
    std::array<TextShape, 8> shapes_;
    std::size_t next_shape_ = 0;
    std::array<bool, kFontCount> reported_unusable_{};
    TextDrawn drawn_;  // what on_text is told, kept so that its text's storage is reused
};

}  // namespace platform
