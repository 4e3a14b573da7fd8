// The window on SDL's offscreen video driver: what it shows after each kind of drawing
// call, sent as the tiles the graphics kernel marked, is the framebuffer, pixel for
// pixel.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/kernel.h"
#include "platform/sdl/window.h"

namespace platform::sdl {
namespace {

class WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }

    void SetUp() override
    {
        ASSERT_EQ(window.open(), 0) << SDL_GetError();
        kernel.set_font_directory("/usr/share/hershey-fonts");
    }

    void show() { window.show(kernel.framebuffer(), kernel.framebuffer().take_changes()); }

    // Screen pixels whose window pixels (every one of each pixel's block) do not show
    // its colour.
    int wrong_pixels() const
    {
        const SDL_Surface* surface = window.surface();
        const Rect place = window.place();
        const int scale = place.w / Framebuffer::width;
        const Framebuffer& frame = kernel.framebuffer();
        int wrong = 0;
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x) {
                const std::uint32_t want = kPalette[frame.at(x, y)];
                bool right = true;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const auto* row =
                            static_cast<const Uint8*>(surface->pixels) + (place.y + y * scale + dy) * surface->pitch;
                        const Uint32 value = *reinterpret_cast<const Uint32*>(row + (place.x + x * scale + dx) * 4);
                        Uint8 r, g, b;
                        SDL_GetRGB(value, surface->format, &r, &g, &b);
                        right = right && (std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b) == want;
                    }
                wrong += !right;
            }
        return wrong;
    }

    Window window;
    GraphicsKernel kernel;
};

TEST_F(WindowTest, AfterEveryKindOfDrawingCallTheWindowShowsTheFramebuffer)
{
    ASSERT_EQ(window.surface()->format->BytesPerPixel, 4);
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
}

}  // namespace
}  // namespace platform::sdl
