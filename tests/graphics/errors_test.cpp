/*
 * Checks how the graphics kernel stores, hands out and words its error codes, and what reset does
 * to the drawing state. A code given to fail() waits in the kernel until result() takes it, and
 * that read also clears it. The wording does not depend on the waiting code: the form with two
 * arguments gets the code and a font file name, while the form with one argument puts in the name
 * of the font file the kernel tried last.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/graphics.h"

namespace {

using graphics_test::KernelTest;
using platform::GraphicsKernel;

TEST_F(KernelTest, ResetGivesTheStartingStateOnACleanScreen)
{
    // Every setting is first moved off its starting value, so one that reset leaves alone shows up
    // below.
    k.set_colour(3);
    k.set_viewport(10, 10, 20, 20, false);
    k.set_fill_style(CLOSE_DOT_FILL, 4);
    k.set_text_style(SMALL_FONT, VERT_DIR, 6);
    k.put_pixel(2, 2, 9);
    k.fail(grError);

    k.reset();

    EXPECT_EQ(k.colour(), WHITE);
    const auto& v = k.viewport();
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 479);
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(k.fill_pattern(), SOLID_FILL);
    EXPECT_EQ(k.fill_colour(), WHITE);
    EXPECT_EQ(k.font(), DEFAULT_FONT);
    EXPECT_EQ(k.text_direction(), HORIZ_DIR);
    EXPECT_EQ(k.text_size(), 1);
    // The code set by fail() above was never read, so grOk here means that reset itself dropped
    // it.
    EXPECT_EQ(k.result(), grOk);
    EXPECT_TRUE(graphics_test::extent_of(k.framebuffer()).empty());
}

TEST_F(KernelTest, ResultReturnsThePendingCodeOnceAndTheLatestWins)
{
    EXPECT_EQ(k.result(), grOk);
    k.fail(grFontNotFound);
    k.fail(grError);
    EXPECT_EQ(k.result(), grError);
    EXPECT_EQ(k.result(), grOk);
}

struct MessageCase {
    int code;
    const char* message;
};

TEST(ErrorMessage, EveryCodeHasItsText)
{
    // A code without a text of its own is printed as its low 16 bits, unsigned: -15 gives 65536 -
    // 15 = 65521, and 65536 gives 0. The lookup uses the whole int, so 65535 is not taken for -1,
    // nor 65536 for 0.
    const MessageCase cases[] = {
        {0, "No error"},
        {-1, "(BGI) graphics not installed"},
        {-2, "Graphics hardware not detected"},
        {-3, "Device driver file not found (EGAVGA.BGI)"},
        {-4, "Invalid device driver file (EGAVGA.BGI)"},
        {-5, "Not enough memory to load driver"},
        {-6, "Out of memory in scan fill"},
        {-7, "Out of memory in flood fill"},
        {-8, "Font file not found (TSCR.CHR)"},
        {-9, "Not enough memory to load font"},
        {-10, "Invalid graphics mode for selected driver"},
        {-11, "Graphics error"},
        {-12, "Graphics I/O error"},
        {-13, "Invalid font file (TSCR.CHR)"},
        {-14, "Invalid font number"},
        {-15, "Graphics error (65521)"},
        {-16, "Invalid Printer Initialize"},
        {-17, "Printer Module Not Linked"},
        {-18, "Invalid File Version Number"},
        {-19, "Graphics error (65517)"},
        {-32768, "Graphics error (32768)"},
        {1, "Graphics error (1)"},
        {7, "Graphics error (7)"},
        {65535, "Graphics error (65535)"},
        {65536, "Graphics error (0)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GraphicsKernel::error_message(c.code, "TSCR.CHR"), c.message) << "code " << c.code;
    }
}

TEST_F(KernelTest, FontMessagesNameTheFontFileTriedLast)
{
    k.set_font_directory("/nonexistent-font-folder");
    k.set_text_style(COMPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(k.result(), grFontNotFound);
    EXPECT_EQ(k.last_font_file(), "LCOM.CHR");
    EXPECT_EQ(k.error_message(grFontNotFound), "Font file not found (LCOM.CHR)");
    k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 3);
    // The code still waiting is grFontNotFound; the message follows the argument, and only the
    // file name comes from the kernel's state.
    EXPECT_EQ(k.error_message(grInvalidFont), "Invalid font file (TSCR.CHR)");
}

}  // namespace
