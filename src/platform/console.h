#pragma once

// The run-time library's console, timer and speaker routines. Every wait of the game
// happens in getch, getche, kbhit and delay; none of them spins.

int getch();
int getche();
int kbhit();
void gotoxy(int x, int y);
void clrscr();
void delay(unsigned milliseconds);
void sound(unsigned frequency);
void nosound();

// These two would collide with the C library, so they live in a namespace of their own.
namespace dos {

// Formatted output to the program's standard output: in text mode the text screen, in
// graphics mode the graphics screen at the text cursor (8x16 cells), and a file after
// freopen (see dos/stdio.h).
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

[[noreturn]] void exit(int status);

}  // namespace dos
