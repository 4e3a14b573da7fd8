// The window: what it shows after each kind of drawing call, sent as the boxes of what
// changed, is the framebuffer, pixel for pixel; on SDL's offscreen video
// driver and on a real X server.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/graphics/kernel.h"
#include "platform/sdl/window.h"
#include "platform/present/x11_presenter.h"
#include "support/process.h"
#include "support/x_session.h"

namespace platform::sdl {
namespace {

// A video driver, the way SDL is asked to draw the window with on it, and whether the
// window then sends its pixels itself (SDL draws it without a renderer, in whole 32-bit
// pixels); on X11, the display's colour depth.
struct Drawing {
    const char* driver;
    const char* acceleration;  // SDL_FRAMEBUFFER_ACCELERATION
    bool own_pixels;
    int depth = 24;
};

void PrintTo(const Drawing& d, std::ostream* out)
{
    *out << d.driver << ", acceleration " << d.acceleration << ", depth " << d.depth;
}

// Whether `shown` is `want` as the display can show it: at 16 bits a pixel, a colour
// keeps 5 or 6 bits of each component (the palette's components are 0x55 apart).
bool same_colour(std::uint32_t shown, std::uint32_t want, int depth)
{
    if (depth >= 24) {
        return shown == want;
    }
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((shown >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 8 || b - a > 8) {
            return false;
        }
    }
    return true;
}

// The window on SDL's offscreen driver (its pixels: SDL's window surface) or on a
// private X server (its pixels: what the server shows, sent there by the window's own
// presenter, or by SDL's renderer when one was asked for).
class WindowTest : public testing::TestWithParam<Drawing> {
protected:
    bool on_x11() const { return std::string_view(GetParam().driver) == "x11"; }

    void SetUp() override
    {
        setenv("SDL_FRAMEBUFFER_ACCELERATION", GetParam().acceleration, 1);
        setenv("SDL_VIDEODRIVER", GetParam().driver, 1);
        if (on_x11()) {
            if (!e2e::have_x_tools()) {
                GTEST_SKIP() << "needs Xvfb and ImageMagick (scripts/install-deps.sh test)";
            }
            session = std::make_unique<e2e::XSession>(1280, 1024, GetParam().depth);
            ASSERT_FALSE(session->display().empty());
            setenv("DISPLAY", session->display().c_str(), 1);
        }
        if (on_x11() && std::string_view(GetParam().acceleration) != "0" &&
            std::string_view(GetParam().acceleration) != "software") {
            unchecked_.emplace();
        }
        ASSERT_EQ(window.open(), 0) << SDL_GetError();
        EXPECT_EQ(dynamic_cast<const X11Presenter*>(window.presenter()) != nullptr, GetParam().own_pixels)
            << "MIT-SHM for pixels of the window's own, SDL's surface for a renderer's";
        kernel.set_font_directory("/usr/share/hershey-fonts");
    }

    void show() { window.show(kernel.framebuffer(), kernel.framebuffer().take_changes()); }

    // The window's pixels, as 0xRRGGBB, `width` to a row.
    std::vector<std::uint32_t> window_pixels(int& width)
    {
        std::vector<std::uint32_t> pixels;
        if (on_x11()) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            EXPECT_EQ(SDL_GetWindowWMInfo(window.handle(), &info), SDL_TRUE);
            XSync(info.info.x11.display, False);  // what the window sent is on the screen
            const auto shot = session->shoot(std::to_string(info.info.x11.window), dir.path() / "window.ppm");
            EXPECT_TRUE(shot) << "a screenshot of the window";
            if (shot) {
                width = shot->width;
                pixels = shot->pixels;
            }
            return pixels;
        }
        const SDL_Surface* surface = SDL_GetWindowSurface(window.handle());
        width = surface->w;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
                const Uint32 value = *reinterpret_cast<const Uint32*>(row + x * 4);
                Uint8 r, g, b;
                SDL_GetRGB(value, surface->format, &r, &g, &b);
                pixels.push_back(std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
            }
        return pixels;
    }

    // Paints the window pixels of screen pixel (x, y) white behind the window's back:
    // in SDL's surface, or on the X server.
    void scribble(int x, int y)
    {
        const Rect place = window.place();
        const int scale = place.w / Framebuffer::width;
        const SDL_Rect block{place.x + x * scale, place.y + y * scale, scale, scale};
        if (on_x11()) {
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            ASSERT_EQ(SDL_GetWindowWMInfo(window.handle(), &info), SDL_TRUE);
            Display* const display = info.info.x11.display;
            const GC gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
            XSetForeground(display, gc, WhitePixel(display, DefaultScreen(display)));
            XFillRectangle(display, info.info.x11.window, gc, block.x, block.y, static_cast<unsigned>(block.w),
                           static_cast<unsigned>(block.h));
            XFreeGC(display, gc);
            XSync(display, False);
            return;
        }
        SDL_Surface* const surface = SDL_GetWindowSurface(window.handle());
        SDL_FillRect(surface, &block, SDL_MapRGB(surface->format, 255, 255, 255));
    }

    // Screen pixels whose window pixels (every one of each pixel's block) do not show
    // its colour.
    int wrong_pixels()
    {
        int width = 0;
        const std::vector<std::uint32_t> pixels = window_pixels(width);
        const Rect place = window.place();
        const int scale = place.w / Framebuffer::width;
        if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(place.y + place.h))
            return Framebuffer::width * Framebuffer::height;
        const Framebuffer& frame = kernel.framebuffer();
        int wrong = 0;
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x) {
                const std::uint32_t want = kPalette[frame.at(x, y)];
                bool right = true;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const auto at =
                            static_cast<std::size_t>(place.y + y * scale + dy) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(place.x + x * scale + dx);
                        right = right && same_colour(pixels[at], want, GetParam().depth);
                    }
                wrong += !right;
            }
        return wrong;
    }

    // Mesa's OpenGL driver, loaded for a renderer, keeps a few allocations past its
    // unloading, where the leak check can no longer tell whose they are: what it
    // allocates is not checked.
    struct DriverAllocations {
        DriverAllocations()
        {
#if defined(__SANITIZE_ADDRESS__)
            __lsan_disable();
#endif
        }
        ~DriverAllocations()
        {
#if defined(__SANITIZE_ADDRESS__)
            __lsan_enable();
#endif
        }
        DriverAllocations(const DriverAllocations&) = delete;
        DriverAllocations& operator=(const DriverAllocations&) = delete;
    };
    std::optional<DriverAllocations> unchecked_;  // first: it outlives the window
    std::unique_ptr<e2e::XSession> session;  // before the window: it outlives it
    e2e::TempDir dir;
    Window window;
    GraphicsKernel kernel;
};

TEST_P(WindowTest, AfterEveryKindOfDrawingCallTheWindowShowsTheFramebuffer)
{
    ASSERT_GE(window.place().w, Framebuffer::width);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"clear", [&] { kernel.clear_device(); }},
        {"pixel", [&] { kernel.put_pixel(17, 33, 14); }},
        {"pixel in a corner", [&] { kernel.put_pixel(639, 479, 9); }},
        {"line", [&] { kernel.set_colour(12), kernel.line(3, 470, 600, 20); }},
        {"rectangle", [&] { kernel.set_colour(11), kernel.rectangle(40, 35, 480, 430); }},
        {"circle", [&] { kernel.set_colour(13), kernel.circle(630, 10, 8); }},
        {"fill", [&] { kernel.set_fill_style(11, 2), kernel.flood_fill(100, 100, 11); }},
        {"text", [&] { kernel.set_colour(10), kernel.out_text_xy(50, 50, "Tic Tac Toe"); }},
        {"stroked text", [&] { kernel.set_text_style(8, 0, 4), kernel.out_text_xy(180, 100, "Q I T"); }},
        {"the same text in another colour", [&] { kernel.set_colour(3), kernel.out_text_xy(180, 100, "Q I T"); }},
        {"console text", [&] { kernel.draw_console_cell(312, 288, '1', 7, 0); }},
        {"clear a viewport", [&] { kernel.set_viewport(130, 230, 500, 400, true), kernel.clear_viewport(); }},
        {"line in a viewport", [&] { kernel.set_colour(15), kernel.line(-50, 0, 900, 300); }},
        {"erase", [&] { kernel.set_colour(0), kernel.line(-50, 0, 900, 300); }},
        {"clear again", [&] { kernel.clear_device(); }},
    };
    show();
    for (const auto& [name, call] : calls) {
        call();
        show();
        EXPECT_EQ(wrong_pixels(), 0) << "after " << name;
    }
    // Exposed (or resized): all of it sent again, from what it showed.
    kernel.set_colour(14), kernel.circle(320, 240, 100);
    show();
    window.redraw();
    EXPECT_EQ(wrong_pixels(), 0) << "after a redraw";
}

// The window's pixels its own to send (SDL's renderer sends all of its texture itself).
class OwnPixelsTest : public WindowTest {};

TEST_P(OwnPixelsTest, AShowingSendsTheChangedBoxesAndNothingElse)
{
    kernel.set_colour(14), kernel.circle(320, 240, 100);
    show();
    ASSERT_EQ(wrong_pixels(), 0);
    // A pixel and a short line change; the window lost a pixel beside each, in the same
    // tiles, and one far from both.
    kernel.put_pixel(100, 100, 12);
    kernel.set_colour(12), kernel.line(200, 50, 230, 50);
    scribble(101, 100);
    scribble(215, 51);
    scribble(300, 300);
    show();
    EXPECT_EQ(wrong_pixels(), 3) << "the changed pixels alone sent, the rest left as it was";
    kernel.put_pixel(101, 100, 12);
    kernel.put_pixel(215, 51, 12);
    kernel.put_pixel(300, 300, 12);
    show();
    EXPECT_EQ(wrong_pixels(), 0) << "each sent once it changed";
}

const auto drawing_name = [](const testing::TestParamInfo<Drawing>& info) {
    return std::string(info.param.driver) + "_" + info.param.acceleration +
        (info.param.depth != 24 ? "_depth" + std::to_string(info.param.depth) : "");
};

INSTANTIATE_TEST_SUITE_P(Drivers, WindowTest,
                         // SDL draws a window with the software renderer as it draws one without.
                         testing::Values(Drawing{"offscreen", "0", false}, Drawing{"x11", "0", true},
                                         Drawing{"x11", "1", false}, Drawing{"x11", "software", true},
                                         Drawing{"x11", "opengl", false}, Drawing{"x11", "opengles2", false},
                                         // SDL's surface in 16-bit pixels, the images converted into it.
                                         Drawing{"x11", "0", false, 16}),
                         drawing_name);
INSTANTIATE_TEST_SUITE_P(Drivers, OwnPixelsTest,
                         testing::Values(Drawing{"offscreen", "0", false}, Drawing{"x11", "0", true},
                                         Drawing{"x11", "software", true}, Drawing{"x11", "0", false, 16}),
                         drawing_name);

}  // namespace
}  // namespace platform::sdl
