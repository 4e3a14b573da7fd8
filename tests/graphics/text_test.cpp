/*
 * Checks text drawing from the font data up to the screen: the two bitmap fonts, the parser for
 * Hershey files, the choice of a font by set_text_style, and the pixels out_text_xy paints. A
 * style that cannot be had leaves an error code for result() and puts the 8x8 font at size 1 in
 * its place, so later drawing still works. Many tests therefore read result() right after setting
 * a style. Two callbacks are used as probes: on_text reports each text drawn, and on_font_unusable
 * gives the line that tells about a font that failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/graphics.h"
#include "platform/graphics/bitmap_fonts.h"
#include "platform/graphics/stroked_font.h"

namespace {

using graphics_test::extent_of;
using graphics_test::KernelTest;
using platform::TextDrawn;

// The font tables are indexed directly by character code, one byte per glyph row.
TEST(BitmapFonts, HoldTheAsciiShapesOfTheConsoleFonts)
{
    using platform::fonts::kConsole8x16;
    using platform::fonts::kGraphics8x8;
    // The blank is blank and every printable ASCII character has ink, in both fonts.
    EXPECT_EQ(kGraphics8x8[' '], (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(kConsole8x16[' '], (std::array<std::uint8_t, 16>{}));
    for (int c = '!'; c <= '~'; ++c) {
        EXPECT_NE(kGraphics8x8[static_cast<std::size_t>(c)], (std::array<std::uint8_t, 8>{})) << c;
        EXPECT_NE(kConsole8x16[static_cast<std::size_t>(c)], (std::array<std::uint8_t, 16>{})) << c;
    }
    // Glyphs in code order: '-' is one bar, '|' one column, distinct from each other.
    EXPECT_NE(kGraphics8x8['-'], kGraphics8x8['|']);
    // The letter and the digit have to be distinguishable.
    EXPECT_NE(kGraphics8x8['O'], kGraphics8x8['0']);
    // The PC's box drawing above 127.
    EXPECT_NE(kConsole8x16[0xC4], (std::array<std::uint8_t, 16>{}));
}

TEST_F(KernelTest, BitmapTextSetsOnlyItsGlyphPixelsFromTheTopLeft)
{
    // A background that is neither black nor the text colour shows whether the blank parts of a
    // glyph are painted over.
    paint_screen(CYAN);
    k.set_colour(YELLOW);
    k.out_text_xy(200, 50, "TA");
    for (int i = 0; i < 2; ++i) {
        // The cast keeps a character from becoming a negative index where char is signed.
        const auto& glyph = platform::fonts::kGraphics8x8[static_cast<unsigned char>("TA"[i])];
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // The highest bit is the leftmost pixel: column 0 tests 0x80 and column 7 tests
                // 0x01.
                const bool ink = (glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
                EXPECT_EQ(at(200 + 8 * i + column, 50 + row), ink ? YELLOW : CYAN);
            }
        }
    }
    // Two glyphs of eight columns starting at 200 end at 215 at the latest.
    const auto e = extent_of(k.framebuffer(), CYAN);
    EXPECT_GE(e.left, 200);
    EXPECT_LE(e.right, 215);
    EXPECT_GE(e.top, 50);
    EXPECT_LE(e.bottom, 57);
}

TEST_F(KernelTest, BitmapTextGrowsByWholePixelsWithItsSize)
{
    k.set_text_style(DEFAULT_FONT, HORIZ_DIR, 3);
    k.out_text_xy(10, 20, "H");
    const auto& glyph = platform::fonts::kGraphics8x8['H'];
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // At size 3 each glyph bit covers a block of 3 by 3 pixels, so x = 5 belongs to column
            // 1.
            const bool ink = (glyph[static_cast<std::size_t>(y / 3)] >> (7 - x / 3)) & 1;
            EXPECT_EQ(at(10 + x, 20 + y), ink ? WHITE : BLACK);
        }
    }
}

TEST_F(KernelTest, VerticalBitmapTextRunsUpwardsInItsBox)
{
    k.set_text_style(DEFAULT_FONT, VERT_DIR, 1);
    k.out_text_xy(100, 100, "II");
    const auto e = extent_of(k.framebuffer());
    EXPECT_GE(e.left, 100);
    EXPECT_LE(e.right, 107);
    // The given point stays the top left corner of the box, 8 wide and 16 high for two glyphs,
    // although the text runs upwards within it.
    EXPECT_GE(e.top, 100);
    EXPECT_LE(e.bottom, 115);
    EXPECT_GT(e.bottom - e.top, 8);  // two glyphs one above the other
}

TEST_F(KernelTest, TextIsClippedToTheViewportAndReportedAsDrawn)
{
    std::vector<TextDrawn> drawn;
    k.on_text = [&](const TextDrawn& t) { drawn.push_back(t); };
    k.set_viewport(100, 100, 103, 103, true);
    // Colours are reduced to their low four bits, so -2 becomes 14, which is also what the report
    // below carries.
    k.set_colour(-2);
    k.out_text_xy(0, 0, "W");
    const auto e = extent_of(k.framebuffer());
    EXPECT_GE(e.left, 100);
    EXPECT_LE(e.right, 103);
    EXPECT_LE(e.bottom, 103);
    ASSERT_EQ(drawn.size(), 1u);
    // The report gives the position as it was passed in, relative to the viewport, and the whole
    // text even though most of the glyph was cut off.
    EXPECT_EQ(drawn[0].x, 0);
    EXPECT_EQ(drawn[0].y, 0);
    EXPECT_EQ(drawn[0].colour, 14);
    EXPECT_EQ(drawn[0].font, DEFAULT_FONT);
    EXPECT_EQ(drawn[0].size, 1);
    EXPECT_EQ(drawn[0].text, "W");
}

TEST_F(KernelTest, StrokedTextSetsOnlyItsStrokesBelowAndRightOfItsCorner)
{
    std::vector<TextDrawn> drawn;
    k.on_text = [&](const TextDrawn& t) { drawn.push_back(t); };
    paint_screen(BLUE);
    for (const int font : {TRIPLEX_SCR_FONT, COMPLEX_FONT}) {
        k.set_text_style(font, HORIZ_DIR, 4);
        // If the font fell back to 8x8, the limits below would say nothing about stroked text.
        ASSERT_EQ(k.result(), grOk);
        k.set_colour(WHITE);
        k.out_text_xy(100, 200, "Hello");
        const auto e = extent_of(k.framebuffer(), BLUE);
        EXPECT_GE(e.left, 97);  // a script capital may swing a little left of its edge
        EXPECT_GE(e.top, 200);
        EXPECT_LE(e.bottom, 240);
        // Strokes are drawn in the plain text colour, with no shades between it and the
        // background.
        for (const auto p : k.framebuffer().pixels) {
            ASSERT_TRUE(p == BLUE || p == WHITE);
        }
        paint_screen(BLUE);
    }
    // One report for each call, not for each letter or stroke.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].font, COMPLEX_FONT);
    EXPECT_EQ(drawn[1].size, 4);
}

TEST_F(KernelTest, StrokedTextGrowsWithItsSize)
{
    int previous = 0;
    for (int size = 1; size <= 10; ++size) {
        k.clear_device();
        k.set_text_style(COMPLEX_FONT, HORIZ_DIR, size);
        k.out_text_xy(0, 0, "H");
        const auto e = extent_of(k.framebuffer());
        // Strictly taller at every step. A fallback to the 8x8 font at size 1 would give equal
        // heights and fail at size 2.
        EXPECT_GT(e.bottom - e.top, previous) << size;
        previous = e.bottom - e.top;
    }
}

// A font number asked for, with the code and the message that it must lead to.
struct FallBackCase {
    const char* what;
    int font;
    int code;
    const char* message;
};

TEST_F(KernelTest, AFontThatCannotBeHadGivesFont0AtSize1)
{
    const FallBackCase cases[] = {
        {"font number too high", 11, grInvalidFontNum, "Invalid font number"},
        {"negative font number", -1, grInvalidFontNum, "Invalid font number"},
        {"missing triplex script", TRIPLEX_SCR_FONT, grFontNotFound, "Font file not found (TSCR.CHR)"},
        {"missing complex", COMPLEX_FONT, grFontNotFound, "Font file not found (LCOM.CHR)"},
        {"missing gothic", GOTHIC_FONT, grFontNotFound, "Font file not found (GOTH.CHR)"},
    };
    k.set_font_directory("/nonexistent-font-folder");
    for (const auto& c : cases) {
        k.set_text_style(TRIPLEX_FONT, HORIZ_DIR, 7);  // something else first: also missing
        // Drops the code of the style set above, so the one read below can only come from the case
        // under test.
        k.result();
        k.set_text_style(c.font, HORIZ_DIR, 5);
        // Kept in a variable because the read clears it and the message needs it again.
        const int code = k.result();
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(k.error_message(code), c.message) << c.what;
        EXPECT_EQ(k.font(), DEFAULT_FONT) << c.what;
        EXPECT_EQ(k.text_size(), 1) << c.what;
    }
    std::vector<TextDrawn> drawn;
    k.on_text = [&](const TextDrawn& t) { drawn.push_back(t); };
    k.out_text_xy(200, 360, "Press any key to continue");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].font, DEFAULT_FONT);
    EXPECT_EQ(drawn[0].size, 1);
    EXPECT_LE(extent_of(k.framebuffer()).bottom, 367);
}

TEST_F(KernelTest, FontFilesCanBeMadeMissing)
{
    k.set_stroked_fonts_missing(true);
    k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 3);
    EXPECT_EQ(k.result(), grFontNotFound);
    EXPECT_EQ(k.font(), DEFAULT_FONT);
    // The failure must not be remembered: once the switch is off, the same request loads the font.
    k.set_stroked_fonts_missing(false);
    k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 3);
    EXPECT_EQ(k.result(), grOk);
    EXPECT_EQ(k.font(), TRIPLEX_SCR_FONT);
    EXPECT_EQ(k.text_size(), 3);
}

// Gives a test its own temporary font folder, which it fills with files as needed. The base class
// has already emptied the list of fallback folders, so a font is found here or not at all unless
// the test adds one.
class FontFolderTest : public KernelTest {
protected:
    FontFolderTest()
    {
        // The test's name is part of the path, which keeps the tests of this class out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
            ("graphics-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        k.set_font_directory(folder.string());
    }
    // Runs after a failed ASSERT too, so the folder does not outlive its test.
    ~FontFolderTest() override { std::filesystem::remove_all(folder); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the kernel looks for it.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    std::filesystem::path folder;
};

TEST_F(FontFolderTest, AnInvalidFontFileIsReportedByName)
{
    // The file on disk has its Hershey name, while messages use the .CHR name of the same font.
    write("timesr.jhf", "this is not a font\n");
    k.set_text_style(COMPLEX_FONT, HORIZ_DIR, 4);
    const int code = k.result();
    EXPECT_EQ(code, grInvalidFont);
    EXPECT_EQ(k.error_message(code), "Invalid font file (LCOM.CHR)");
    EXPECT_EQ(k.font(), DEFAULT_FONT);
    EXPECT_EQ(k.text_size(), 1);

    // A directory under the right name counts as an invalid font rather than a missing one.
    std::filesystem::create_directory(folder / "scriptc.jhf");  // there, but not a file
    k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(k.result(), grInvalidFont);
}

// A file whose every read fails (this process's memory at address 0) is as broken as
// one that holds no font: the 8x8 font stands in, and nothing is thrown.
TEST_F(FontFolderTest, AFontFileThatCannotBeReadIsInvalid)
{
    // The link opens like a normal file, and the failure comes with the first read.
    std::filesystem::create_symlink("/proc/self/mem", folder / "timesr.jhf");
    k.set_text_style(COMPLEX_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(k.result(), grInvalidFont);
    EXPECT_EQ(k.font(), DEFAULT_FONT);
    EXPECT_EQ(k.text_size(), 1);
}

TEST_F(FontFolderTest, TheInitgraphFolderComesFirstAndAFontIsReadOnce)
{
    // A one-glyph font whose blank is followed by nothing: still a font.
    write("scriptc.jhf", "12345  1JZ\n");
    // The fallback folder offers a full script font, so an X on the screen would mean that the
    // search order was wrong.
    k.set_font_fallback_directories({graphics_test::kHersheyFonts});
    k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 4);
    EXPECT_EQ(k.result(), grOk);
    k.out_text_xy(10, 10, "X");  // the folder's font has no X: nothing drawn
    EXPECT_TRUE(extent_of(k.framebuffer()).empty());

    // With the file gone and no fallback left, a successful style can only come from the font kept
    // in memory.
    std::filesystem::remove(folder / "scriptc.jhf");
    k.set_font_fallback_directories({});
    k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 4);  // kept from the first time
    EXPECT_EQ(k.result(), grOk);
    EXPECT_EQ(k.font(), TRIPLEX_SCR_FONT);

    // This font was never loaded, which shows that the success above was not due to some other
    // folder.
    k.set_text_style(COMPLEX_FONT, HORIZ_DIR, 4);  // not in the folder; no fallback now
    EXPECT_EQ(k.result(), grFontNotFound);
}

// A font that cannot be used is told once, whichever way it fails and however often a
// screen asks for it: the file, and that the 8x8 font stands in. Nothing else changes.
TEST_F(FontFolderTest, AFontThatCannotBeUsedIsToldOnceOnItsOwnLine)
{
    std::vector<std::string> lines;
    // Collects into a local vector by reference, so the callback is usable only while this test
    // runs.
    k.on_font_unusable = [&](const std::string& line) { lines.push_back(line); };
    k.set_font_fallback_directories({folder / "nowhere"});
    write("timesr.jhf", "this is not a font\n");
    // Six requests in three rounds must leave two lines, one for each font.
    for (int time = 0; time < 3; ++time) {
        k.set_text_style(TRIPLEX_SCR_FONT, HORIZ_DIR, 4);  // missing
        k.set_text_style(COMPLEX_FONT, HORIZ_DIR, 2);  // there, but no font
        EXPECT_EQ(k.font(), DEFAULT_FONT);
    }
    const std::string instead = "; its texts use the 8x8 font instead";
    // A missing font names the folders in the order they are searched; a broken one names the full
    // path of the file found.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "tictactoe: font 7: scriptc.jhf (TSCR.CHR) is in none of " + folder.string() + ", " +
                      (folder / "nowhere").string() + instead,
                  "tictactoe: font 8: " + (folder / "timesr.jhf").string() +
                      " (LCOM.CHR) is not a Hershey font file that can be read" + instead,
              }));

    // The replay tool's missing fonts say so in their own words; a font number that is
    // not a font is no file and gets no line.
    k.set_stroked_fonts_missing(true);
    k.set_text_style(GOTHIC_FONT, HORIZ_DIR, 4);
    k.set_text_style(11, HORIZ_DIR, 4);
    // The missing font adds the third line and number 11 adds none. The size is asserted first
    // because the next line indexes the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "tictactoe: font 4: gothiceng.jhf (GOTH.CHR) is taken as missing" + instead);
}

// A record is a number of five columns, a count of three, and then that many pairs of characters.
// The first pair holds the left and right edges, the others are points, and " R" lifts the pen.
TEST(StrokedFontParse, ReadsRecordsThatGoOnOverSeveralLines)
{
    const std::string one_line = "   33  9MWRFRT RRYQZR[SZRY\n";
    // The break falls inside the pair QZ, so joining lines has to come before splitting into
    // pairs.
    const std::string split = "   33  9MWRFRT RRYQ\nZR[SZRY\n";
    // Ends in a carriage return and a line feed, which must be accepted as well as a plain line
    // feed.
    const std::string blank = "12345  1JZ\r\n";
    const auto whole = platform::StrokedFont::parse(blank + one_line);
    const auto parts = platform::StrokedFont::parse(blank + split);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(parts);
    ASSERT_EQ(whole->size(), 2u);
    ASSERT_EQ(parts->size(), 2u);
    const auto* a = whole->glyph('!');
    const auto* b = parts->glyph('!');
    ASSERT_TRUE(a && b);
    // Coordinates are distances from the letter R: M is 77 - 82 = -5 and W is 87 - 82 = 5.
    EXPECT_EQ(a->left, -5);
    EXPECT_EQ(a->right, 5);
    // Of the nine pairs one is the edges and one the pen lift, which leaves two points before the
    // lift and five after it.
    ASSERT_EQ(a->strokes.size(), 2u);
    EXPECT_EQ(a->strokes[0].size(), 2u);
    EXPECT_EQ(a->strokes[1].size(), 5u);
    ASSERT_EQ(b->strokes.size(), 2u);
    EXPECT_EQ(b->strokes[1].size(), 5u);
    // The last point comes after the line break, so a lost or doubled character would shift it.
    EXPECT_EQ(b->strokes[1][4].x, a->strokes[1][4].x);
    EXPECT_EQ(b->strokes[1][4].y, a->strokes[1][4].y);
    // Characters beyond the last record, or before the blank, have no glyph and give null.
    EXPECT_EQ(whole->glyph('"'), nullptr);
    EXPECT_EQ(whole->glyph('\n'), nullptr);
}

TEST(StrokedFontParse, RefusesWhatIsNotAHersheyFont)
{
    // Each entry breaks one rule of the format. The fourth promises nine pairs and holds three; in
    // the seventh the edges are Z = 8 and J = -8, the wrong way round.
    const char* bad[] = {
        "",
        "\n\n",
        "hello world, this is text\n",
        "12345  9MWRFRT\n",  // ends inside its record
        "12345  0\n",  // no edges
        "12345 x1JZ\n",  // count not a number
        "12345  1ZJ\n",  // right edge left of the left one
        "12345  2JZR\x01\n",  // a coordinate outside the grid
        "12345  1JZ garbage\n",  // more than the record holds
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",  // some other file
    };
    for (const char* text : bad) {
        // A refusal is a null pointer, not an exception.
        EXPECT_EQ(platform::StrokedFont::parse(text), nullptr) << text;
    }
}

TEST_F(KernelTest, TheSystemsHersheyFontsAllRead)
{
    // Runs over every stroked font number, so it needs the complete set of Hershey files installed
    // on the system.
    for (int font = TRIPLEX_FONT; font <= BOLD_FONT; ++font) {
        k.set_text_style(font, HORIZ_DIR, 2);
        EXPECT_EQ(k.result(), grOk) << font;
        EXPECT_EQ(k.font(), font);
        k.out_text_xy(10, 10 + 40 * (font - 1), "Abc");
    }
}

TEST_F(KernelTest, ConsoleCellsPaintTheWholeCellInScreenCoordinates)
{
    paint_screen(RED);
    k.set_viewport(100, 100, 200, 200, true);
    // The cell lies outside the clipping viewport and is still painted, as console cells use
    // screen coordinates. The foreground is reduced to its low four bits, so the added 16 has no
    // effect.
    k.draw_console_cell(312, 288, 'A', LIGHTGRAY + 16, BLUE);
    const auto& glyph = platform::fonts::kConsole8x16['A'];
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            const bool ink = (glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
            EXPECT_EQ(at(312 + column, 288 + row), ink ? LIGHTGRAY : BLUE);
        }
    }
    // Exactly 128 pixels differ from red: the background of the cell is painted too, and nothing
    // around it.
    EXPECT_EQ(extent_of(k.framebuffer(), RED).count, 8 * 16);
    // Four of its eight columns and ten of its sixteen rows are on the screen; the rest must be
    // dropped without writing past the frame.
    k.draw_console_cell(636, 470, 'A', WHITE, BLACK);  // half off the screen: no harm
}

TEST_F(KernelTest, VerticalStrokedTextRunsUpwardsBelowAndRightOfItsCorner)
{
    k.set_text_style(COMPLEX_FONT, VERT_DIR, 4);
    ASSERT_EQ(k.result(), grOk);
    k.out_text_xy(100, 100, "TIC");
    const auto e = extent_of(k.framebuffer());
    ASSERT_FALSE(e.empty());
    EXPECT_GE(e.left, 100);
    // The ink may start one row above the given corner.
    EXPECT_GE(e.top, 99);
    EXPECT_GT(e.bottom - e.top, e.right - e.left);  // taller than wide
}

TEST_F(KernelTest, TextFarOffTheScreenDrawsNothing)
{
    for (const int font : {DEFAULT_FONT, COMPLEX_FONT}) {
        for (const int direction : {HORIZ_DIR, VERT_DIR}) {
            k.set_text_style(font, direction, 10);
            // Adding a glyph's width to a position this close to the limits of int would overflow,
            // so drawing has to cope with that before it clips.
            k.out_text_xy(INT_MAX - 3, INT_MIN + 1, "AB");
            k.out_text_xy(INT_MIN, INT_MAX, "AB");
        }
    }
    // One check at the end is enough, because nothing clears the screen between the calls.
    EXPECT_TRUE(extent_of(k.framebuffer()).empty());
}

}  // namespace
