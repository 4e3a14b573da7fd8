// The bitmap font and the console cells are drawn a row at a time; these tests hold the
// result to the plain definition, pixel by pixel: a glyph's ink, each bit a square of
// `size` pixels, set where it falls inside the clip box and nowhere else; a console
// cell, ink and background, set where it falls on the screen.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "kernel_fixture.h"
#include "platform/graphics.h"
#include "platform/graphics/bitmap_fonts.h"

namespace {

using graphics_test::KernelTest;
using platform::Framebuffer;

using Pixels = decltype(Framebuffer::pixels);

// Takes screen coordinates, not viewport ones, with all bounds inclusive. With clipping on, only
// the viewport is checked, so it must itself lie on the screen or the index would run outside the
// framebuffer. With clipping off, the screen's own edges are the limits.
void set_inside(Pixels& pixels, std::int64_t x, std::int64_t y, const platform::ViewPort& v, std::uint8_t colour)
{
    const bool clip = v.clip;
    const std::int64_t left = clip ? v.left : 0, top = clip ? v.top : 0;
    const std::int64_t right = clip ? v.right : Framebuffer::width - 1;
    const std::int64_t bottom = clip ? v.bottom : Framebuffer::height - 1;
    if (x >= left && x <= right && y >= top && y <= bottom) {
        // The narrowing to int loses nothing here, because the bounds were checked on the 64-bit
        // values first.
        pixels[Framebuffer::index(static_cast<int>(x), static_cast<int>(y))] = colour;
    }
}

// The text as the definition draws it onto `pixels`: vertical text runs upwards, each
// glyph turned a quarter to the left.
void draw_by_definition(Pixels& pixels, const platform::ViewPort& v, int x, int y, const std::string& text, int size,
                        bool horizontal, std::uint8_t colour)
{
    // Held in 64 bits so that the products and sums below are not worked out in int. At size 1,
    // "DOWN" has cells of 8 pixels and a length of 32.
    const std::int64_t scale = size, cell = 8 * scale, length = static_cast<std::int64_t>(text.size()) * cell;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, codes above 127 would be negative where char is signed, and would
        // index outside the font.
        const auto& glyph = platform::fonts::kGraphics8x8[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // The high bit is the leftmost column: column 0 reads bit 7.
                if (((glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < size; ++dy) {
                    for (int dx = 0; dx < size; ++dx) {
                        // Distance in the reading direction, whichever way the text runs. At size
                        // 2, the second glyph's column 3 with dx 1 gives 16 + 6 + 1 = 23.
                        const std::int64_t along = static_cast<std::int64_t>(i) * cell + column * scale + dx;
                        const std::int64_t across = row * scale + dy;
                        // The viewport's corner shifts the text even when clipping is off: x 500
                        // in a viewport starting at 100 begins at 600.
                        const std::int64_t ox = std::int64_t{x} + v.left, oy = std::int64_t{y} + v.top;
                        if (horizontal) {
                            set_inside(pixels, ox + along, oy + across, v, colour);
                        } else {
                            // Reading starts at the bottom and the glyph's top row falls on the
                            // left. For "DOWN" at y 200, size 1, the first column lands on row 231
                            // and the last on row 200.
                            set_inside(pixels, ox + across, oy + length - 1 - along, v, colour);
                        }
                    }
                }
            }
        }
    }
}

// Every pixel that changed lies in a tile marked changed, and every tile the
// framebuffer holds to be black is black.
int tracking_faults(const Pixels& before, const Framebuffer& frame, const platform::FrameChanges& marked)
{
    // Both checks go one way only: a tile marked without a change, or a black tile not known to be
    // black, is no fault. Tiles are 16 pixels square, so pixel (100, 40) belongs to tile (6, 2).
    // One pixel can count twice.
    int faults = 0;
    for (int y = 0; y < Framebuffer::height; ++y) {
        for (int x = 0; x < Framebuffer::width; ++x) {
            const std::uint8_t now = frame.at(x, y);
            faults += now != before[Framebuffer::index(x, y)] && !marked.contains(x / 16, y / 16);
            faults += now != 0 && frame.black.contains(x / 16, y / 16);
        }
    }
    return faults;
}

// Loops over the size of `a`, so both must be equally large; zero means identical.
int differences(const Pixels& a, const Pixels& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

TEST_F(KernelTest, BitmapTextSetsTheDefinitionsPixelsWhereverTheClipBoxCutsIt)
{
    // `x` and `y` are relative to the viewport's corner, and may be negative.
    struct Case {
        const char* what;
        const char* text;  // null: every character code, 0 to 255
        int x, y, size, colour;
        platform::ViewPort viewport;
        bool horizontal;
    };
    const platform::ViewPort screen{};
    // Both ends count, so this is 371 by 201 pixels. Text at x -13 starts at screen column 117:
    // its first glyph is lost whole and its second keeps only columns 130 to 132. Text at y 195
    // starts at row 425 and keeps six of its eight rows.
    const platform::ViewPort prompt_area{130, 230, 500, 430, true};
    const Case cases[] = {
        {"the prompt, inside", "Enter 0,1,2 for X and Y co-ordinates: ", 180, 250, 1, WHITE, screen, true},
        {"every glyph of the font", nullptr, 0, 100, 1, YELLOW, screen, true},
        {"in black on a painted screen", "please again", 270, 320, 1, BLACK, screen, true},
        {"cut by the viewport's left edge", "please again", -13, 40, 1, RED, prompt_area, true},
        {"cut by the viewport's right edge", "please again", 350, 40, 1, RED, prompt_area, true},
        {"cut by the viewport's top edge", "please again", 20, -3, 1, RED, prompt_area, true},
        {"cut by the viewport's bottom edge", "please again", 20, 195, 1, RED, prompt_area, true},
        {"in the viewport's corner", "MW", -5, -5, 1, LIGHTCYAN, prompt_area, true},
        {"cut by the screen's left edge", "TIC TAC TOE", -20, 10, 1, WHITE, screen, true},
        {"cut by the screen's right edge", "TIC TAC TOE", 600, 10, 1, WHITE, screen, true},
        {"cut by the screen's bottom edge", "TIC TAC TOE", 10, 475, 1, WHITE, screen, true},
        {"off the screen, no clipping", "TIC TAC TOE", 500, 300, 1, WHITE, {100, 100, 200, 200, false}, true},
        {"size 2, inside", "AB", 100, 100, 2, GREEN, screen, true},
        {"size 3, cut on the right", "XYZ", 340, 50, 3, GREEN, prompt_area, true},
        {"size 10, cut on the left and top", "Q", -50, -30, 10, BLUE, prompt_area, true},
        {"vertical, inside", "DOWN", 300, 200, 1, MAGENTA, screen, false},
        {"vertical, cut by the viewport", "UPWARDS", 360, 150, 2, MAGENTA, prompt_area, false},
        {"vertical, cut by the screen's top", "UPWARDS", 10, -20, 1, MAGENTA, screen, false},
    };
    // Built at full length and filled by index, since code 0 would end a C string.
    std::string all(256, ' ');
    for (int c = 0; c < 256; ++c) {
        all[static_cast<std::size_t>(c)] = static_cast<char>(c);
    }
    auto& frame = k.framebuffer();
    for (const auto& c : cases) {
        const std::string text = c.text == nullptr ? all : c.text;
        k.reset();
        // Black text on a black screen would change no pixel, and the check that the case draws
        // something would fail.
        paint_screen(c.colour == BLACK ? CYAN : BLACK);
        // Discards the marks left by painting the screen; otherwise they could hide a tile that
        // the text changed but did not mark.
        frame.take_changes();
        k.set_viewport(c.viewport.left, c.viewport.top, c.viewport.right, c.viewport.bottom, c.viewport.clip);
        k.set_text_style(DEFAULT_FONT, c.horizontal ? HORIZ_DIR : VERT_DIR, c.size);
        k.set_colour(c.colour);
        const Pixels before = frame.pixels;
        Pixels wanted = before;
        // Clips to the viewport the kernel reports after the call above, not to the one in the
        // table.
        draw_by_definition(wanted, k.viewport(), c.x, c.y, text, c.size, c.horizontal,
                           static_cast<std::uint8_t>(c.colour));
        ASSERT_GT(differences(before, wanted), 0) << c.what;  // the case draws something

        k.out_text_xy(c.x, c.y, text);
        EXPECT_EQ(differences(frame.pixels, wanted), 0) << c.what;
        EXPECT_EQ(tracking_faults(before, frame, frame.take_changes()), 0) << c.what;
    }
}

// A cell is 8 by 16 pixels, placed in screen coordinates. Unlike text, it writes its background
// too, so every pixel of it that is on the screen has a wanted colour.
TEST_F(KernelTest, ConsoleCellsSetTheDefinitionsPixelsWhereverTheScreenCutsThem)
{
    struct Case {
        int x, y;
        unsigned char ch;
        int foreground, background;
    };
    // The cuts go down to a single pixel: at (639, 479) only the cell's top left one is on the
    // screen, at (-7, -15) only its bottom right one. At (636, 470) four columns and ten rows
    // remain.
    const Case cases[] = {
        {312, 288, 'A', LIGHTGRAY, BLACK}, {0, 0, '#', WHITE, BLUE},      {632, 464, 'g', YELLOW, RED},
        {636, 470, 'A', WHITE, BLACK},     {-4, 100, 'M', GREEN, BLACK},  {100, -9, 'y', GREEN, BLACK},
        {-7, -15, 0xDB, LIGHTRED, BLACK},  {639, 479, 0xDB, WHITE, BLUE}, {8, 8, ' ', LIGHTGRAY, BLACK},
        {320, 240, 'W', BLACK, BLACK},     {320, 240, 'W', BLACK, WHITE},
    };
    auto& frame = k.framebuffer();
    for (const auto& c : cases) {
        // The character shows as its code, so the first case reads 312,288 '65'.
        const std::string what = std::to_string(c.x) + "," + std::to_string(c.y) + " '" + std::to_string(c.ch) + "'";
        k.reset();
        // No case uses magenta, so a pixel of the cell left undrawn differs from the wanted one,
        // whether ink or background.
        paint_screen(MAGENTA);
        frame.take_changes();
        const Pixels before = frame.pixels;
        Pixels wanted = before;
        const auto& glyph = platform::fonts::kConsole8x16[c.ch];
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 8; ++column) {
                const bool ink = (glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
                set_inside(wanted, c.x + column, c.y + row, platform::ViewPort{},
                           static_cast<std::uint8_t>(ink ? c.foreground : c.background));
            }
        }
        // The first cell, at (312, 288), lies outside this box: clipping to it would draw nothing,
        // and shifting by its corner would draw in the wrong place.
        k.set_viewport(100, 100, 200, 200, true);  // not the console's concern
        k.draw_console_cell(c.x, c.y, c.ch, c.foreground, c.background);
        EXPECT_EQ(differences(frame.pixels, wanted), 0) << what;
        EXPECT_EQ(tracking_faults(before, frame, frame.take_changes()), 0) << what;
    }
    // Wholly off the screen, however far: nothing.
    k.reset();
    // The first four miss the screen by exactly one pixel. The extremes catch sums made in int:
    // INT_MAX plus a column overflows.
    const std::pair<int, int> off_screen[] = {{-8, 0}, {640, 0}, {0, -16}, {0, 480}, {INT_MIN, INT_MAX}, {INT_MAX, 0}};
    for (const auto& [x, y] : off_screen) {
        // Ink and background are both white, so a stray pixel shows whatever the glyph. Nothing is
        // cleared between calls, so one look at the end covers them all.
        k.draw_console_cell(x, y, 0xDB, WHITE, WHITE);
    }
    EXPECT_TRUE(graphics_test::extent_of(frame).empty());
}

// After each of the row-drawing calls, a clear of the area blanks it even though the
// kernel skips the tiles it knows are black: what it drew left none of them so.
TEST_F(KernelTest, AClearAfterRowDrawnTextLeavesTheAreaBlack)
{
    auto& frame = k.framebuffer();
    k.clear_device();
    k.set_viewport(130, 230, 500, 430, true);
    k.set_colour(WHITE);
    k.out_text_xy(-3, 2, "Enter 0,1,2 for X and Y co-ordinates: ");
    // Placed by the screen but inside the viewport, so the clear below reaches it.
    k.draw_console_cell(312, 288, '7', LIGHTGRAY, BLACK);
    k.set_text_style(DEFAULT_FONT, HORIZ_DIR, 2);
    // Starts at (430, 420) on the screen and is cut at column 500 and row 430, so the drawn part
    // runs right up to the area's corner.
    k.out_text_xy(300, 190, "please again");
    k.clear_viewport();
    // Looks at the whole frame, not just the area: ink that had leaked past the viewport would
    // survive the clear and fail here.
    EXPECT_TRUE(graphics_test::extent_of(frame).empty());
}

}  // namespace
