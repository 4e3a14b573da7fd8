#pragma once

#include <string>
#include <string_view>

#include "match/board.h"

// Boards written as the players see them: three rows from the top, each from the left,
// X for the user, O for the computer, '-' for an empty cell: "X-X/-O-/---".
namespace board_text {

inline void set(std::string_view text)
{
    int r = 0, c = 0;
    for (char ch : text) {
        if (ch == '/') {
            ++r;
            c = 0;
            continue;
        }
        game[r][c++] = ch == 'X' ? UserMark : ch == 'O' ? ComputerMark : EmptyCell;
    }
}

inline std::string get()
{
    std::string text;
    for (int r = 0; r < 3; ++r) {
        if (r > 0)
            text += '/';
        for (int c = 0; c < 3; ++c) {
            const std::int16_t v = game[r][c];
            text += v == UserMark ? 'X' : v == ComputerMark ? 'O' : v == EmptyCell ? '-' : '?';
        }
    }
    return text;
}

inline int count(char mark)
{
    int n = 0;
    for (char ch : get())
        n += ch == mark;
    return n;
}

// The board with `mark` written into one cell.
inline std::string with(std::string text, int r, int c, char mark)
{
    text[static_cast<std::size_t>(r * 4 + c)] = mark;
    return text;
}

}  // namespace board_text
