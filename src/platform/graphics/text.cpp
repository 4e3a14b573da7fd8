#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>

#include "platform/graphics.h"
#include "platform/graphics/bitmap_fonts.h"
#include "platform/graphics/font_files.h"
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
        on_text(TextDrawn{x, y, colour, font_, size_, std::string(text)});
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
            draw_glyph_inside(static_cast<int>(left), static_cast<int>(top), rows.data(), colour);
            continue;
        }
        for (int row = 0; row < kBitmapCell; ++row) {
            const unsigned bits = rows[static_cast<std::size_t>(row)];
            if (bits == 0) {
                continue;
            }
            for (int column = 0; column < kBitmapCell; ++column) {
                if (((bits >> (7 - column)) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        const std::int64_t along = origin + std::int64_t{column} * scale + dx;
                        const std::int64_t across = std::int64_t{row} * scale + dy;
                        const std::int64_t sx = horizontal ? ox + along : ox + across;
                        const std::int64_t sy = horizontal ? oy + across : oy + length - 1 - along;
                        if (sx >= box.left && sx <= box.right && sy >= box.top && sy <= box.bottom) {
                            frame_->set(static_cast<int>(sx), static_cast<int>(sy), colour);
                        }
                    }
                }
            }
        }
    }
}

// The common case, a glyph upright and wholly inside the clip box: its cell is marked
// changed once, and its pixels set without a check each.
void GraphicsKernel::draw_glyph_inside(int left, int top, const std::uint8_t* rows, std::uint8_t colour)
{
    const int scale = size_;
    Framebuffer& frame = *frame_;
    if (colour != 0) {
        frame.touched(left, top, left + kBitmapCell * scale - 1, top + kBitmapCell * scale - 1);
    } else {
        frame.changes.mark_rect(left, top, left + kBitmapCell * scale - 1, top + kBitmapCell * scale - 1);
    }
    for (int row = 0; row < kBitmapCell; ++row) {
        const unsigned bits = rows[row];
        if (bits == 0) {
            continue;
        }
        for (int dy = 0; dy < scale; ++dy) {
            const int y = top + row * scale + dy;
            std::uint8_t* line = &frame.pixels[Framebuffer::index(left, y)];
            if (scale == 1) {
                for (int column = 0; column < kBitmapCell; ++column) {
                    if (((bits >> (7 - column)) & 1) != 0) {
                        line[column] = colour;
                    }
                }
            } else {
                for (int column = 0; column < kBitmapCell; ++column) {
                    if (((bits >> (7 - column)) & 1) != 0) {
                        std::fill_n(line + static_cast<std::ptrdiff_t>(column) * scale, scale, colour);
                    }
                }
            }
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
    for (const auto& [dx, dy] : shape.pixels) {
        const std::int64_t px = ox + dx, py = oy + dy;
        if (inside || (px >= box.left && px <= box.right && py >= box.top && py <= box.bottom)) {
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
    shape.left = shape.top = 0, shape.right = shape.bottom = -1;
    if (!shape.pixels.empty()) {
        shape.left = shape.right = shape.pixels.front().first;
        shape.top = shape.bottom = shape.pixels.front().second;
        for (const auto& [px, py] : shape.pixels) {
            shape.left = std::min(shape.left, px), shape.right = std::max(shape.right, px);
            shape.top = std::min(shape.top, py), shape.bottom = std::max(shape.bottom, py);
        }
    }
    return shape;
}

// Console text is drawn by the console, in screen cells, whatever the viewport.
void GraphicsKernel::draw_console_cell(int x, int y, unsigned char ch, int foreground, int background)
{
    const auto& rows = fonts::kConsole8x16[ch];
    const auto fg = static_cast<std::uint8_t>(foreground & 0x0F), bg = static_cast<std::uint8_t>(background & 0x0F);
    if (x >= 0 && x + 8 <= Framebuffer::width && y >= 0 && y + 16 <= Framebuffer::height) {
        for (int row = 0; row < 16; ++row) {
            std::uint8_t* line = &frame_->pixels[Framebuffer::index(x, y + row)];
            const unsigned bits = rows[static_cast<std::size_t>(row)];
            for (int column = 0; column < 8; ++column) {
                line[column] = ((bits >> (7 - column)) & 1) != 0 ? fg : bg;
            }
        }
        if (fg != 0 || bg != 0) {
            frame_->touched(x, y, x + 7, y + 15);
        } else {
            frame_->changes.mark_rect(x, y, x + 7, y + 15);
        }
        return;
    }
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int px = x + column, py = y + row;
            if (px < 0 || px >= Framebuffer::width || py < 0 || py >= Framebuffer::height) {
                continue;
            }
            const bool ink = (rows[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
            frame_->set(px, py, ink ? fg : bg);
        }
    }
}

}  // namespace platform
