/*
 * Keeps the drawing state and the pending error code that a failing call leaves for result() to
 * collect. Pixel coordinates reach plot() relative to the viewport; it shifts them to the screen,
 * drops those outside clip_box() and writes the rest through Framebuffer::set, which marks changed
 * tiles.
 */
#include "platform/graphics/kernel.h"

#include <algorithm>

#include "platform/graphics/classic_numbers.h"
#include "platform/graphics/stroked_font.h"

namespace platform {

GraphicsKernel::GraphicsKernel() : frame_(std::make_unique<Framebuffer>()) { reset(); }

GraphicsKernel::~GraphicsKernel() = default;

void GraphicsKernel::reset()
{
    viewport_ = ViewPort{};
    colour_ = WHITE;
    fill_pattern_ = SOLID_FILL;
    fill_colour_ = WHITE;
    font_ = DEFAULT_FONT;
    direction_ = HORIZ_DIR;
    size_ = 1;
    pending_ = grOk;
    clear_device();
}

void GraphicsKernel::set_font_directory(std::string directory) { font_directory_ = std::move(directory); }

void GraphicsKernel::set_font_fallback_directories(std::vector<std::filesystem::path> directories)
{
    fallback_directories_ = std::move(directories);
}

void GraphicsKernel::set_stroked_fonts_missing(bool missing) { stroked_fonts_missing_ = missing; }

int GraphicsKernel::result()
{
    const int code = pending_;
    pending_ = grOk;
    return code;
}

// A later failure replaces an earlier one not yet collected, so result() reports only the latest.
void GraphicsKernel::fail(int code) { pending_ = code; }

std::string GraphicsKernel::error_message(int code) const { return error_message(code, last_font_file_); }

const std::string& GraphicsKernel::last_font_file() const { return last_font_file_; }

void GraphicsKernel::clear_device() { frame_->fill(BLACK); }

// Only the low 8 bits of a colour are kept, as by a byte-wide colour register.
void GraphicsKernel::set_colour(int colour) { colour_ = colour & 0xFF; }

int GraphicsKernel::colour() const { return colour_; }

// The edges are inclusive, so 639 and 479 are the largest right and bottom accepted. A rejected
// rectangle leaves the previous viewport in force.
void GraphicsKernel::set_viewport(int left, int top, int right, int bottom, bool clip)
{
    const bool on_screen = left >= 0 && top >= 0 && right < Framebuffer::width && bottom < Framebuffer::height;
    if (!on_screen || left > right || top > bottom) {
        fail(grError);
        return;
    }
    viewport_ = ViewPort{left, top, right, bottom, clip};
}

const ViewPort& GraphicsKernel::viewport() const { return viewport_; }

void GraphicsKernel::clear_viewport()
{
    frame_->fill_rect(viewport_.left, viewport_.top, viewport_.right, viewport_.bottom, BLACK);
}

Framebuffer& GraphicsKernel::framebuffer() { return *frame_; }

const Framebuffer& GraphicsKernel::framebuffer() const { return *frame_; }

// With clipping off, drawing may leave the viewport but still not the screen, which keeps pixel
// indices in range.
GraphicsKernel::Box GraphicsKernel::clip_box() const
{
    if (viewport_.clip) {
        return {viewport_.left, viewport_.top, viewport_.right, viewport_.bottom};
    }
    return {0, 0, Framebuffer::width - 1, Framebuffer::height - 1};
}

// colour_ holds 8 bits but the screen has 16 colours: 18 is drawn as 2.
std::uint8_t GraphicsKernel::shown_colour() const { return static_cast<std::uint8_t>(colour_ & 0x0F); }

void GraphicsKernel::plot(std::int64_t x, std::int64_t y, std::uint8_t colour)
{
    const Box box = clip_box();
    // Added in 64 bits, so an int coordinate near its limit cannot overflow; the bounds check then
    // makes the casts back to int lossless.
    const std::int64_t sx = x + viewport_.left;
    const std::int64_t sy = y + viewport_.top;
    if (sx < box.left || sx > box.right || sy < box.top || sy > box.bottom) {
        return;
    }
    frame_->set(static_cast<int>(sx), static_cast<int>(sy), colour);
}

}  // namespace platform
