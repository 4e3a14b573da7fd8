#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/graphics/classic_numbers.h"
#include "platform/graphics/bitmap_fonts.h"
#include "platform/graphics/font_files.h"
#include "platform/graphics/font_folders.h"
#include "platform/graphics/kernel.h"
#include "platform/graphics/line_walk.h"
#include "platform/graphics/stroked_font.h"

namespace platform {

namespace {

constexpr int kLargestSize = 10;

// Font units to pixels for sizes 1-10: size 4 draws the fonts at their own size, and
// the others keep the classic kernel's steps, so texts laid out for those sizes land
// where they were meant to.
constexpr std::array<double, kLargestSize + 1> kStrokeScale = {
    0.0, 3.0 / 5, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3, 5.0 / 3, 2.0, 5.0 / 2, 3.0, 4.0,
};

// The top of a stroked text's box, in font units: a little above the capitals (which
// start at -12), so that a text placed on a line sits clear of it.
constexpr int kStrokeBoxTop = -18;

constexpr int kBitmapCell = 8;

// A glyph row of the bitmap fonts is a byte, its top bit the leftmost pixel. Its eight
// pixels are written as one word: the mask has 0xFF in the bytes of its ink, in memory
// order, so a row costs one load and one store however many pixels it sets.
constexpr std::array<std::uint64_t, 256> kInkMasks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (int column = 0; column < kBitmapCell; ++column) {
            if (((bits >> (7 - column)) & 1) != 0) {
                const int byte = std::endian::native == std::endian::little ? column : kBitmapCell - 1 - column;
                masks[bits] |= std::uint64_t{0xFF} << (8 * byte);
            }
        }
    }
    return masks;
}();

constexpr std::uint64_t every_byte(std::uint8_t colour) { return colour * std::uint64_t{0x0101010101010101}; }

std::uint64_t load_row(const std::uint8_t* pixels)
{
    std::uint64_t row;
    std::memcpy(&row, pixels, sizeof row);
    return row;
}

void store_row(std::uint8_t* pixels, std::uint64_t row) { std::memcpy(pixels, &row, sizeof row); }

// Marks the rectangle, inclusive, as written in the pixels directly; drawn in black
// alone, its tiles that were black still are.
void mark_written(Framebuffer& frame, int left, int top, int right, int bottom, bool in_black)
{
    if (in_black) {
        frame.changes.mark_rect(left, top, right, bottom);
    } else {
        frame.touched(left, top, right, bottom);
    }
}

bool ink_at(unsigned bits, int column) { return ((bits >> (7 - column)) & 1) != 0; }

// A text's shape in `colour`, its top left corner at (x, y) and all of it on the
// screen, as set() would set each pixel: a tile is marked (and no longer known black)
// only when a pixel of it changed.
template <typename Eight>
void draw_eights(Framebuffer& frame, const std::vector<Eight>& eights, int x, int y, std::uint8_t colour)
{
    static_assert(std::endian::native == std::endian::little, "a word's first pixel is its low byte");
    const std::uint64_t ink = every_byte(colour);
    std::array<std::uint64_t, TileSet::bands> marked{};  // the tiles with a changed pixel, by band
    for (const Eight& eight : eights) {
        const int left = x + eight.dx, row = y + eight.dy;
        std::uint8_t* const at = &frame.pixels[Framebuffer::index(left, row)];
        // Eight pixels that reach past the screen's right edge: only those on it are
        // read and written.
        const bool whole = left + 8 <= Framebuffer::width;
        const auto on_screen = static_cast<std::size_t>(Framebuffer::width - left);
        std::uint64_t old_pixels = 0;
        if (whole) {
            old_pixels = load_row(at);
        } else {
            std::memcpy(&old_pixels, at, on_screen);
        }
        const std::uint64_t new_pixels = (old_pixels & ~eight.mask) | (ink & eight.mask);
        const std::uint64_t changed = old_pixels ^ new_pixels;
        if (changed == 0) {
            continue;
        }
        if (whole) {
            store_row(at, new_pixels);
        } else {
            std::memcpy(at, &new_pixels, on_screen);
        }
        // Eight pixels lie in one tile or two: the first and the last changed one say which.
        const int first = left + std::countr_zero(changed) / 8;
        const int last = left + 7 - std::countl_zero(changed) / 8;
        marked[static_cast<std::size_t>(row / TileSet::tile)] |=
            (std::uint64_t{1} << (first / TileSet::tile)) | (std::uint64_t{1} << (last / TileSet::tile));
    }
    // The tiles marked once for the whole text, not at every eight.
    for (int band = 0; band < TileSet::bands; ++band) {
        const std::uint64_t bits = marked[static_cast<std::size_t>(band)];
        if (bits != 0) {
            frame.changes.set_band(band, frame.changes.band(band) | bits);
            if (colour != 0) {
                frame.black.set_band(band, frame.black.band(band) & ~bits);
            }
        }
    }
}

// Calls run(first, end) for each run of set bits in a glyph row, columns [first, end).
template <typename Run>
void for_each_ink_run(unsigned bits, Run run)
{
    for (int column = 0; column < kBitmapCell;) {
        if (!ink_at(bits, column)) {
            ++column;
            continue;
        }
        const int first = column;
        while (column < kBitmapCell && ink_at(bits, column)) {
            ++column;
        }
        run(first, column);
    }
}

// The ink of one glyph row at `line`, each pixel `scale` wide: a span for each run of
// set bits.
void fill_ink_runs(std::uint8_t* line, unsigned bits, int scale, std::uint8_t colour)
{
    for_each_ink_run(bits, [&](int first, int end) {
        std::fill_n(line + static_cast<std::ptrdiff_t>(first) * scale, (end - first) * scale, colour);
    });
}

// A glyph upright and wholly inside the clip box, its top left pixel at (left, top); the
// caller marks its tiles. Pixels are set without a check each.
void put_glyph(Framebuffer& frame, int left, int top, const std::uint8_t* rows, int scale, std::uint8_t colour)
{
    if (scale == 1) {
        const std::uint64_t ink = every_byte(colour);
        for (int row = 0; row < kBitmapCell; ++row) {
            const unsigned bits = rows[row];
            if (bits != 0) {
                std::uint8_t* line = &frame.pixels[Framebuffer::index(left, top + row)];
                const std::uint64_t mask = kInkMasks[bits];
                store_row(line, (load_row(line) & ~mask) | (ink & mask));
            }
        }
        return;
    }
    for (int row = 0; row < kBitmapCell; ++row) {
        const unsigned bits = rows[row];
        for (int dy = 0; dy < scale && bits != 0; ++dy) {
            fill_ink_runs(&frame.pixels[Framebuffer::index(left, top + row * scale + dy)], bits, scale, colour);
        }
    }
}

}  // namespace

// A style that cannot be had leaves font 0 at size 1, and the reason pending.
void GraphicsKernel::set_text_style(int font, int direction, int size)
{
    direction_ = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    if (direction != HORIZ_DIR && direction != VERT_DIR) {
        fail(grError);
    }
    // Sizes outside 1-10 are taken as the nearest of them.
    const int wanted_size = std::clamp(size, 1, kLargestSize);
    if (font < DEFAULT_FONT || font >= kFontCount) {
        fail(grInvalidFontNum);
        font_ = DEFAULT_FONT, size_ = 1;
        return;
    }
    if (font != DEFAULT_FONT && stroked_font(font) == nullptr) {
        font_ = DEFAULT_FONT, size_ = 1;
        return;
    }
    font_ = font, size_ = wanted_size;
}

const StrokedFont* GraphicsKernel::stroked_font(int font)
{
    auto& slot = fonts_[static_cast<std::size_t>(font)];
    if (slot) {
        return slot.get();
    }
    const StrokedFontFile& file = stroked_font_file(font);
    last_font_file_ = std::string(file.classic_name);
    const std::string names = std::string(file.hershey_name) + " (" + std::string(file.classic_name) + ")";
    if (stroked_fonts_missing_) {
        fail(grFontNotFound);
        report_unusable(font, names + " is taken as missing");
        return nullptr;
    }
    const auto folders = font_search_path();
    LoadedFont loaded = load_stroked_font(folders, file.hershey_name);
    switch (loaded.status) {
    case FontLoad::loaded: slot = std::move(loaded.font); return slot.get();
    case FontLoad::missing: {
        fail(grFontNotFound);
        std::string where;
        for (const auto& folder : folders) {
            where += (where.empty() ? "" : ", ") + folder.string();
        }
        report_unusable(font, names + " is in none of " + where);
        return nullptr;
    }
    case FontLoad::invalid:
        fail(grInvalidFont);
        report_unusable(font,
                        loaded.file.string() + " (" + std::string(file.classic_name) +
                            ") is not a Hershey font file that can be read");
        return nullptr;
    }
    return nullptr;
}

// The texts still come, in the 8x8 font at size 1, as they did on a PC whose font
// files were missing; the line says why the screen looks plainer than it should.
void GraphicsKernel::report_unusable(int font, const std::string& why)
{
    auto& reported = reported_unusable_[static_cast<std::size_t>(font)];
    if (reported) {
        return;
    }
    reported = true;
    const std::string line =
        "tictactoe: font " + std::to_string(font) + ": " + why + "; its texts use the 8x8 font instead";
    if (on_font_unusable) {
        on_font_unusable(line);
    } else {
        std::cerr << line << '\n';
    }
}

// The folder given to initgraph comes first ("" is the current folder).
std::vector<std::filesystem::path> GraphicsKernel::font_search_path() const
{
    std::vector<std::filesystem::path> folders{font_directory_.empty() ? std::filesystem::path(".")
                                                                       : std::filesystem::path(font_directory_)};
    const auto rest = fallback_directories_ ? *fallback_directories_ : default_font_directories();
    folders.insert(folders.end(), rest.begin(), rest.end());
    return folders;
}

void GraphicsKernel::out_text_xy(int x, int y, std::string_view text)
{
    const std::uint8_t colour = shown_colour();
    if (font_ == DEFAULT_FONT) {
        draw_bitmap_text(x, y, text, colour);
    } else {
        draw_stroked_text(x, y, text, *fonts_[static_cast<std::size_t>(font_)], colour);
    }
    if (on_text) {
        // One record, its text's storage kept from call to call: a text costs no
        // allocation once the longest has been told.
        drawn_.x = x, drawn_.y = y, drawn_.colour = colour, drawn_.font = font_, drawn_.size = size_;
        drawn_.text.assign(text);
        on_text(drawn_);
    }
}

// Vertical text runs upwards, each glyph turned a quarter to the left, inside the box
// whose top left corner is (x, y).
void GraphicsKernel::draw_bitmap_text(int x, int y, std::string_view text, std::uint8_t colour)
{
    const int scale = size_;
    const int cell = kBitmapCell * scale;
    const std::int64_t length = static_cast<std::int64_t>(text.size()) * cell;
    const Box box = clip_box();
    const std::int64_t ox = static_cast<std::int64_t>(x) + viewport_.left;
    const std::int64_t oy = static_cast<std::int64_t>(y) + viewport_.top;
    const bool horizontal = direction_ == HORIZ_DIR;
    Framebuffer& frame = *frame_;
    if (horizontal && length > 0 && ox >= box.left && ox + length - 1 <= box.right && oy >= box.top &&
        oy + cell - 1 <= box.bottom) {
        // The common case, a text upright and wholly inside the clip box: its box is
        // marked once, and its glyphs drawn without a check each.
        const int left = static_cast<int>(ox), top = static_cast<int>(oy);
        mark_written(frame, left, top, static_cast<int>(ox + length - 1), top + cell - 1, colour == 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto& rows = fonts::kGraphics8x8[static_cast<unsigned char>(text[i])];
            put_glyph(frame, left + static_cast<int>(i) * cell, top, rows.data(), scale, colour);
        }
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int64_t origin = static_cast<std::int64_t>(i) * cell;
        // The glyph's cell on the screen; one wholly outside the clip box is skipped.
        const std::int64_t left = horizontal ? ox + origin : ox;
        const std::int64_t top = horizontal ? oy : oy + length - origin - cell;
        if (left > box.right || left + cell <= box.left || top > box.bottom || top + cell <= box.top) {
            continue;
        }
        const auto& rows = fonts::kGraphics8x8[static_cast<unsigned char>(text[i])];
        if (horizontal && left >= box.left && left + cell - 1 <= box.right && top >= box.top &&
            top + cell - 1 <= box.bottom) {
            const int l = static_cast<int>(left), t = static_cast<int>(top);
            mark_written(frame, l, t, l + cell - 1, t + cell - 1, colour == 0);
            put_glyph(frame, l, t, rows.data(), scale, colour);
        } else if (horizontal) {
            draw_glyph_clipped(left, top, rows.data(), colour);
        } else {
            draw_glyph_turned(ox, oy + length - 1 - origin, rows.data(), colour);
        }
    }
}

// A glyph turned a quarter to the left, its pixel (column, row) at (x + row, y - column)
// (in whole pixels of its size), clipped pixel by pixel: a rare text, drawn plainly.
void GraphicsKernel::draw_glyph_turned(std::int64_t x, std::int64_t y, const std::uint8_t* rows, std::uint8_t colour)
{
    const int scale = size_;
    const Box box = clip_box();
    for (int row = 0; row < kBitmapCell; ++row) {
        const unsigned bits = rows[row];
        for (int column = 0; column < kBitmapCell; ++column) {
            if (!ink_at(bits, column)) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const std::int64_t sx = x + std::int64_t{row} * scale + dy;
                    const std::int64_t sy = y - (std::int64_t{column} * scale + dx);
                    if (sx >= box.left && sx <= box.right && sy >= box.top && sy <= box.bottom) {
                        frame_->set(static_cast<int>(sx), static_cast<int>(sy), colour);
                    }
                }
            }
        }
    }
}

// An upright glyph that the clip box cuts: row by row, each run of ink cut to the box.
void GraphicsKernel::draw_glyph_clipped(std::int64_t left, std::int64_t top, const std::uint8_t* rows,
                                        std::uint8_t colour)
{
    const int scale = size_;
    const Box box = clip_box();
    Framebuffer& frame = *frame_;
    for (int row = 0; row < kBitmapCell; ++row) {
        const unsigned bits = rows[row];
        for (int dy = 0; dy < scale && bits != 0; ++dy) {
            const std::int64_t y = top + std::int64_t{row} * scale + dy;
            if (y < box.top || y > box.bottom) {
                continue;
            }
            for_each_ink_run(bits, [&](int first, int end) {
                const std::int64_t from = std::max<std::int64_t>(left + std::int64_t{first} * scale, box.left);
                const std::int64_t to = std::min<std::int64_t>(left + std::int64_t{end} * scale - 1, box.right);
                if (from <= to) {
                    const int x0 = static_cast<int>(from), x1 = static_cast<int>(to), sy = static_cast<int>(y);
                    std::fill_n(&frame.pixels[Framebuffer::index(x0, sy)], x1 - x0 + 1, colour);
                    mark_written(frame, x0, sy, x1, sy, colour == 0);
                }
            });
        }
    }
}

// Calls line(x1, y1, x2, y2) for every piece of every stroke of the text, in pixels
// from the text's top left corner.
template <typename Line>
void GraphicsKernel::for_each_stroke(std::string_view text, const StrokedFont& font, Line line) const
{
    const double scale = kStrokeScale[static_cast<std::size_t>(size_)];
    const StrokedFont::Glyph* blank = font.glyph(' ');
    auto advance_of = [&](const StrokedFont::Glyph* glyph) {
        if (glyph == nullptr) {
            glyph = blank;
        }
        return glyph == nullptr ? 0 : glyph->right - glyph->left;
    };
    int length = 0;
    for (const char c : text) {
        length += advance_of(font.glyph(static_cast<unsigned char>(c)));
    }
    const double extent = length * scale;

    int pen = 0;  // in font units, from the text's left edge
    for (const char c : text) {
        const StrokedFont::Glyph* glyph = font.glyph(static_cast<unsigned char>(c));
        if (glyph != nullptr) {
            auto place = [&](const StrokedFont::Point& p) {
                const double along = (pen + p.x - glyph->left) * scale;
                const double across = (p.y - kStrokeBoxTop) * scale;
                if (direction_ == HORIZ_DIR) {
                    return std::pair<std::int64_t, std::int64_t>(std::llround(along), std::llround(across));
                }
                return std::pair<std::int64_t, std::int64_t>(std::llround(across), std::llround(extent - along));
            };
            for (const auto& stroke : glyph->strokes) {
                auto from = place(stroke.front());
                if (stroke.size() == 1) {
                    line(from.first, from.second, from.first, from.second);
                }
                for (std::size_t i = 1; i < stroke.size(); ++i) {
                    const auto to = place(stroke[i]);
                    line(from.first, from.second, to.first, to.second);
                    from = to;
                }
            }
        }
        pen += advance_of(glyph);
    }
}

// A text up to this long is drawn from its shape, kept for the next time it is drawn.
constexpr std::size_t kLongestShapedText = 80;

void GraphicsKernel::draw_stroked_text(int x, int y, std::string_view text, const StrokedFont& font,
                                       std::uint8_t colour)
{
    if (text.size() > kLongestShapedText) {
        for_each_stroke(text, font, [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
            segment(x + x1, y + y1, x + x2, y + y2, colour);
        });
        return;
    }
    // The pixels inside the clip box are the same whether each stroke is clipped or the
    // whole shape is (see walk_line).
    const TextShape& shape = text_shape(text, font);
    const Box box = clip_box();
    const std::int64_t ox = static_cast<std::int64_t>(x) + viewport_.left;
    const std::int64_t oy = static_cast<std::int64_t>(y) + viewport_.top;
    Framebuffer& frame = *frame_;
    if (shape.pixels.empty() || ox + shape.right < box.left || ox + shape.left > box.right ||
        oy + shape.bottom < box.top || oy + shape.top > box.bottom) {
        return;
    }
    const bool inside = ox + shape.left >= box.left && ox + shape.right <= box.right && oy + shape.top >= box.top &&
        oy + shape.bottom <= box.bottom;
    if (inside) {
        draw_eights(frame, shape.eights, static_cast<int>(ox + shape.left), static_cast<int>(oy + shape.top), colour);
        return;
    }
    for (const auto& [dx, dy] : shape.pixels) {
        const std::int64_t px = ox + dx, py = oy + dy;
        if (px >= box.left && px <= box.right && py >= box.top && py <= box.bottom) {
            frame.set(static_cast<int>(px), static_cast<int>(py), colour);
        }
    }
}

const GraphicsKernel::TextShape& GraphicsKernel::text_shape(std::string_view text, const StrokedFont& font)
{
    for (const TextShape& shape : shapes_) {
        if (shape.font == font_ && shape.size == size_ && shape.direction == direction_ && shape.text == text) {
            return shape;
        }
    }
    TextShape& shape = shapes_[next_shape_];
    next_shape_ = (next_shape_ + 1) % shapes_.size();
    shape.font = font_, shape.size = size_, shape.direction = direction_;
    shape.text.assign(text);
    shape.pixels.clear();
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    for_each_stroke(text, font, [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        walk_line(x1, y1, x2, y2, -kFar, -kFar, kFar, kFar, LinePixels{nullptr, 0, &shape.pixels});
    });
    // The strokes meet and cross: each pixel once, in the order they lie in memory, so
    // that drawing the shape again (an animation flashes a word hundreds of times)
    // walks the framebuffer row by row.
    std::sort(shape.pixels.begin(), shape.pixels.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    shape.pixels.erase(std::unique(shape.pixels.begin(), shape.pixels.end()), shape.pixels.end());
    shape.left = shape.top = 0, shape.right = shape.bottom = -1;
    if (!shape.pixels.empty()) {
        shape.left = shape.right = shape.pixels.front().first;
        shape.top = shape.bottom = shape.pixels.front().second;
        for (const auto& [px, py] : shape.pixels) {
            shape.left = std::min(shape.left, px), shape.right = std::max(shape.right, px);
            shape.top = std::min(shape.top, py), shape.bottom = std::max(shape.bottom, py);
        }
    }
    // The pixels lie row by row: a row's eights follow one another.
    shape.eights.clear();
    for (const auto& [px, py] : shape.pixels) {
        const int dx = px - shape.left, dy = py - shape.top;
        if (shape.eights.empty() || shape.eights.back().dy != dy || dx >= shape.eights.back().dx + 8) {
            shape.eights.push_back({dx, dy, 0});
        }
        shape.eights.back().mask |= std::uint64_t{0xFF} << (8 * (dx - shape.eights.back().dx));
    }
    return shape;
}

// Console text is drawn by the console, in screen cells, whatever the viewport.
void GraphicsKernel::draw_console_cell(int x, int y, unsigned char ch, int foreground, int background)
{
    if (x <= -8 || x >= Framebuffer::width || y <= -16 || y >= Framebuffer::height) {
        return;
    }
    const auto& rows = fonts::kConsole8x16[ch];
    const auto fg = static_cast<std::uint8_t>(foreground & 0x0F), bg = static_cast<std::uint8_t>(background & 0x0F);
    Framebuffer& frame = *frame_;
    // The rows and columns of the cell that are on the screen.
    const int first_column = std::max(0, -x), end_column = std::min(8, Framebuffer::width - x);
    const int first_row = std::max(0, -y), end_row = std::min(16, Framebuffer::height - y);
    if (first_column == 0 && end_column == 8) {
        const std::uint64_t ink = every_byte(fg), paper = every_byte(bg);
        for (int row = first_row; row < end_row; ++row) {
            const std::uint64_t mask = kInkMasks[rows[static_cast<std::size_t>(row)]];
            store_row(&frame.pixels[Framebuffer::index(x, y + row)], (ink & mask) | (paper & ~mask));
        }
    } else {
        for (int row = first_row; row < end_row; ++row) {
            std::uint8_t* line = &frame.pixels[Framebuffer::index(x + first_column, y + row)];
            const unsigned bits = rows[static_cast<std::size_t>(row)];
            for (int column = first_column; column < end_column; ++column) {
                *line++ = ink_at(bits, column) ? fg : bg;
            }
        }
    }
    mark_written(frame, x + first_column, y + first_row, x + end_column - 1, y + end_row - 1, fg == 0 && bg == 0);
}

}  // namespace platform
