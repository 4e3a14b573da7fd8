#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/framebuffer.h"

namespace platform {

struct ViewPort {
    int left = 0, top = 0, right = Framebuffer::width - 1, bottom = Framebuffer::height - 1;
    bool clip = true;
};

// What outtextxy drew, for the replay tool's event log: the colour as shown (0-15) and
// the font and size in effect after any fall-back.
struct TextDrawn {
    int x, y, colour, font, size;
    std::string text;
};

// The graphics kernel: the drawing state and the framebuffer it draws into. Every
// drawing call is a function of the two alone, so the kernel is tested without a host.
// The global calls of graphics.h forward to the kernel of the running machine.
class GraphicsKernel {
public:
    GraphicsKernel();

    // The state initgraph leaves: whole-screen viewport with clipping, colour 15, solid
    // fill in 15, font 0 size 1 horizontal, nothing pending. The screen is cleared.
    void reset();
    void set_font_directory(std::string directory);  // the directory given to initgraph

    int result();                                     // graphresult: returns and clears
    void fail(int code);                              // records a pending error
    static std::string error_message(int code);       // grapherrormsg's text
    const std::string& last_font_file() const;

    void clear_device();
    void set_colour(int colour);
    int colour() const;                               // as set: the low 8 bits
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

    std::function<void(const TextDrawn&)> on_text;   // set by the replay tool

private:
    // (the kernel's state: the framebuffer, colour, fill, text style, viewport, pending
    // error and loaded fonts)
};

// The kernel of the running machine (defined with the machine).
GraphicsKernel& kernel();

}  // namespace platform
