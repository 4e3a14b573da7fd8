// Draws the game's stroked texts and board marks into PNG files, to look at the fonts.
// Usage: graphics_preview OUTPUT_DIR
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/kernel.h"

namespace {

// Writes the w by h area of the frame at (x0, y0) as an RGB file, each pixel enlarged to a square
// of zoom by zoom; 320 by 230 at zoom 3 gives 960 by 690. The area must lie within the frame, as
// nothing here cuts it to size. Returns false if the file cannot be opened or libpng reports an
// error.
bool write_png(const platform::Framebuffer& frame, const std::string& path, int x0, int y0, int w, int h, int zoom)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero;
    // the write structure and the file are released before leaving.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w * zoom), static_cast<png_uint_32>(h * zoom), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of three bytes per pixel, filled again for each output row.
    std::vector<png_byte> row(static_cast<std::size_t>(w * zoom * 3));
    for (int y = 0; y < h * zoom; ++y) {
        for (int x = 0; x < w * zoom; ++x) {
            // The integer division repeats source pixels: at zoom 3, output columns 0 to 2 all
            // read x0, and the same holds for rows.
            const auto rgb = platform::kPalette[frame.at(x0 + x / zoom, y0 + y / zoom)];
            // A palette entry holds red, green and blue from the high byte to the low one; the
            // casts cut off the bits above each byte.
            row[static_cast<std::size_t>(3 * x)] = static_cast<png_byte>(rgb >> 16);
            row[static_cast<std::size_t>(3 * x + 1)] = static_cast<png_byte>(rgb >> 8);
            row[static_cast<std::size_t>(3 * x + 2)] = static_cast<png_byte>(rgb);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return true;
}

}  // namespace

// Draws each scene into one kernel and saves it before the next clear. OUTPUT_DIR must already
// exist, because fopen creates files but no folders.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: graphics_preview OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    platform::GraphicsKernel k;

    // the title screen
    k.set_text_style(8, 0, 5);
    k.set_colour(5);
    // Fifteen copies, each one pixel further up and left, from (185, 80) to (171, 66), give the
    // letters their depth.
    for (int i = 0; i <= 14; ++i)
        k.out_text_xy(185 - i, 80 - i, "TIC TAC TOE");
    k.set_colour(9);
    // Starting again from the same corner, these eight copies cover the front of the stack and
    // leave the first colour showing at the back.
    for (int i = 0; i <= 7; ++i)
        k.out_text_xy(185 - i, 80 - i, "TIC TAC TOE");
    for (int i = 0; i <= 9; ++i)
        k.out_text_xy(260 - i, 130 - i, "Game");
    k.set_colour(2);
    for (int i = 0; i <= 4; ++i)
        k.out_text_xy(260 - i, 130 - i, "Game");
    k.set_text_style(8, 0, 1);
    k.set_colour(14);
    k.out_text_xy(200, 360, "Press any key to continue");
    k.set_text_style(8, 0, 3);
    k.set_colour(15);
    k.out_text_xy(279, 239, "TARVIQ");
    write_png(k.framebuffer(), dir + "/title.png", 0, 0, 640, 480, 1);
    write_png(k.framebuffer(), dir + "/title-zoom.png", 160, 60, 320, 230, 3);

    // the board with marks and the messages
    k.clear_device();
    k.set_colour(10);
    // Lines at offsets 0, 30, 60 and 90 bound three cells of 30 pixels each.
    for (int i = 0; i < 100; i += 30)
        k.line(270 + i, 120, 270 + i, 210);
    for (int i = 0; i < 100; i += 30)
        k.line(270, 120 + i, 360, 120 + i);
    k.set_colour(11);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // Marks alternate like a chessboard, five X and four O. The O is one size larger and
            // starts five pixels higher.
            if ((r + c) % 2 == 0) {
                k.set_text_style(7, 0, 3);
                k.out_text_xy(275 + 30 * c, 120 + 30 * r, "X");
            } else {
                k.set_text_style(7, 0, 4);
                k.out_text_xy(275 + 30 * c, 115 + 30 * r, "O");
            }
        }
    }
    // Saved before the messages are drawn, so this picture holds just the grid and its marks.
    write_png(k.framebuffer(), dir + "/board.png", 250, 100, 130, 130, 4);
    k.set_colour(14);
    k.set_text_style(7, 0, 1);
    k.out_text_xy(200, 350, "CONGRATULATION . . .");
    k.out_text_xy(200, 380, "YOU Won The Match ! !! !!!");
    k.set_colour(4);
    k.set_text_style(7, 0, 3);
    k.out_text_xy(240, 300, "I Won ! !! !!!");
    k.set_colour(14);
    k.set_text_style(7, 0, 2);
    k.out_text_xy(50, 430, "Thanks for playing this little game");
    k.set_text_style(0, 0, 1);
    k.out_text_xy(200, 50, "TIC TAC TOE Game.........");
    write_png(k.framebuffer(), dir + "/board-full.png", 0, 0, 640, 480, 1);

    // the border frame's studs
    k.clear_device();
    k.set_colour(13);
    k.rectangle(25, 20, 615, 445);
    k.set_fill_style(11, 10);
    // Studs are 11 pixels wide and 13 apart, which leaves two free columns between neighbours; the
    // last one starts at j = 611 and ends at x 631.
    for (int j = 0; j < 620; j += 13) {
        k.set_colour(9);
        k.circle(j + 15, 10, 4);
        k.rectangle(j + 10, 5, j + 20, 15);
        // The last argument must equal the colour the circle was drawn in, or the fill would not
        // stop at it.
        k.flood_fill(j + 15, 10, 9);
        // The left column is shorter: its last stud, at j = 416, ends at y 446.
        if (j < 420) {
            k.circle(15, j + 25, 4);
            k.rectangle(10, j + 20, 20, j + 30);
            k.flood_fill(15, j + 25, 9);
        }
    }
    write_png(k.framebuffer(), dir + "/studs.png", 0, 0, 80, 60, 6);
    return 0;
}
