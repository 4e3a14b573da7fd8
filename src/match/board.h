#pragma once

#include <cstdint>

// The state of the one match a run plays, and the loop counters the whole program
// shares. Plain globals, read and written directly by the routines that need them.

inline constexpr std::int16_t EmptyCell = 32000;
inline constexpr std::int16_t UserMark = 1;
inline constexpr std::int16_t ComputerMark = 2;

extern std::int16_t game[3][3];  // game[row][col], row 0 at the top, col 0 at the left
extern std::int16_t row, col;  // the cell of the move being made
extern std::int16_t p;  // 0: the computer moves next, 1: the user
extern std::int16_t ComputerChance, UserChance;
extern std::int16_t i, j;  // the shared loop counters

void Initialize();
std::int16_t CheckGame();
