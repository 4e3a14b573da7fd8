/*
 * Declares a flat drawing interface: global enums and free functions that take no screen or
 * context handle. A drawing call such as circle or line therefore names no colour and relies on
 * what calls such as setcolor set before it. The enumerators are shared with the kernel's own
 * sources, which switch on the error codes and check fill patterns by these names, so their values
 * must stay in step with the tables there.
 */
#pragma once

// The graphics kernel the game draws with: a 640x480, 16-colour screen, with the
// classic PC graphics library's calls and numbers.

#include <cstdint>

enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };

// clang-format off
enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    // No name stands for -15, so the message lookup gives that code its default text, "Graphics
    // error (65521)".
    grInvalidPrnInit = -16,
    grPrnNotLinked = -17,
    grInvalidVersion = -18,
};
// clang-format on

// clang-format off
enum COLORS {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE,
};
// clang-format on

// clang-format off
enum font_names {
    // From TRIPLEX_FONT on, the order matches the stroked font table, which is indexed by font -
    // 1: TRIPLEX_SCR_FONT is 7 and takes entry 6.
    DEFAULT_FONT = 0, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT, SCRIPT_FONT,
    SIMPLEX_FONT, TRIPLEX_SCR_FONT, COMPLEX_FONT, EUROPEAN_FONT, BOLD_FONT,
};
// clang-format on

enum { HORIZ_DIR = 0, VERT_DIR = 1 };

// clang-format off
enum fill_patterns {
    // USER_FILL is 12, one past kLastFillPattern, so set_fill_style refuses it with grError and
    // keeps the earlier pattern and colour.
    EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
    HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL,
};
// clang-format on

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* pathtodriver);
void closegraph();
int graphresult();
const char* grapherrormsg(int errorcode);

int getmaxx();
int getmaxy();
int getmaxcolor();

void cleardevice();
void setcolor(int color);
int getcolor();
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

void putpixel(int x, int y, int color);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void setfillstyle(int pattern, int color);
void floodfill(int x, int y, int border);

void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* textstring);
