// The classic graphics calls: entering and leaving the graphics mode on the running
// machine, and each drawing call handed to its kernel.

#include "platform/graphics.h"

#include <string>

#include "platform/machine/machine.h"

namespace {

platform::GraphicsKernel& kernel() { return platform::Machine::current().kernel(); }

}  // namespace

// Auto-detection finds the one adapter there is: VGA in its 640x480 16-colour mode.
// When no display can be had, the code is left pending for graphresult and, as the
// classic library does, also written into the driver number.
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* pathtodriver)
{
    const int code = platform::Machine::current().open_graphics(pathtodriver != nullptr ? pathtodriver : "");
    if (code != 0) {
        if (graphdriver != nullptr)
            *graphdriver = static_cast<std::int16_t>(code);
        return;
    }
    if (graphdriver != nullptr)
        *graphdriver = VGA;
    if (graphmode != nullptr)
        *graphmode = VGAHI;
}

void closegraph() { platform::Machine::current().close_graphics(); }

int graphresult() { return kernel().result(); }

// The text stays valid until the next call, as the classic library's static buffer did.
const char* grapherrormsg(int errorcode)
{
    static std::string message;
    message = kernel().error_message(errorcode);
    return message.c_str();
}

int getmaxx() { return platform::Framebuffer::width - 1; }
int getmaxy() { return platform::Framebuffer::height - 1; }
int getmaxcolor() { return 15; }

void cleardevice() { kernel().clear_device(); }
void setcolor(int color) { kernel().set_colour(color); }
int getcolor() { return kernel().colour(); }
void setviewport(int left, int top, int right, int bottom, int clip)
{
    kernel().set_viewport(left, top, right, bottom, clip != 0);
}
void clearviewport() { kernel().clear_viewport(); }

void putpixel(int x, int y, int color) { kernel().put_pixel(x, y, color); }
int getpixel(int x, int y) { return kernel().get_pixel(x, y); }
void line(int x1, int y1, int x2, int y2) { kernel().line(x1, y1, x2, y2); }
void rectangle(int left, int top, int right, int bottom) { kernel().rectangle(left, top, right, bottom); }
void circle(int x, int y, int radius) { kernel().circle(x, y, radius); }
void setfillstyle(int pattern, int color) { kernel().set_fill_style(pattern, color); }
void floodfill(int x, int y, int border) { kernel().flood_fill(x, y, border); }

void settextstyle(int font, int direction, int charsize) { kernel().set_text_style(font, direction, charsize); }
void outtextxy(int x, int y, const char* textstring) { kernel().out_text_xy(x, y, textstring ? textstring : ""); }
