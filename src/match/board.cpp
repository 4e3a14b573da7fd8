#include "match/board.h"

std::int16_t game[3][3];
std::int16_t row, col;
std::int16_t p;
std::int16_t ComputerChance, UserChance;
std::int16_t i, j;

void Initialize()
{
    for (i = 0; i < 3; i++)
        for (j = 0; j < 3; j++)
            game[i][j] = EmptyCell;
}

// The user's lines are looked for before the computer's, so a board on which both own
// one counts as the user's.
std::int16_t CheckGame()
{
    for (std::int16_t v = UserMark; v <= ComputerMark; v++) {
        for (i = 0; i < 3; i++) {
            if (game[i][0] == v && game[i][1] == v && game[i][2] == v)
                return v;
            if (game[0][0] == v && game[1][1] == v && game[2][2] == v)
                return v;
            if (game[0][2] == v && game[1][1] == v && game[2][0] == v)
                return v;
            if (game[0][i] == v && game[1][i] == v && game[2][i] == v)
                return v;
        }
    }
    return 0;
}
