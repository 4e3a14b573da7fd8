#pragma once

// The graphics kernel the game draws with: a 640x480, 16-colour screen, with the
// classic PC graphics library's calls and numbers.

#include <cstdint>

#include "platform/graphics/classic_numbers.h"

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
