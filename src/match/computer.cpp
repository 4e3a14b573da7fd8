#include "match/computer.h"

#include <cstdint>

#include "match/board.h"
#include "platform/stdlib.h"
#include "platform/graphics.h"

// The computer's move, chosen by its move number alone: a random cell first, then the
// row and column rules of Chaal23, then the first free cell of the lowest free row.
// It looks for no diagonal and never looks ahead.
void Computer()
{
    p = !p;

    if (ComputerChance == 1) {
        do {
            row = static_cast<std::int16_t>(Random(3));
            col = static_cast<std::int16_t>(Random(3));
            // Both draws of an attempt made within one second give the same number, and
            // so does every further attempt in that second: a cell on the diagonal that
            // holds the X cannot change before the clock does, so wait for it instead of
            // spinning. A cell off the diagonal means the second changed between the two
            // draws, and the next attempt may already give another cell.
            if (game[row][col] == UserMark && row == col)
                dos::await_clock_change();
        } while (game[row][col] == UserMark);
        Print();
    } else if (ComputerChance == 2) {
        Chaal23(2);
        Print();
    } else if (ComputerChance == 3) {
        Chaal23(3);
        Print();
    } else if (ComputerChance == 4) {
        Chaal4();
        Print();
    }
}

// Reseeded from the clock on every call, so every draw within one second is the same.
int Random(int Rnd)
{
    randomize();
    return dos::rand() % Rnd;
}

void randomize() { dos::srand(static_cast<unsigned>(dos::time(nullptr))); }

// Moves 2 and 3. The marks looked for are the user's X's on move 2 of a match the user
// opened (the user has then moved twice), else the computer's own O's. On move 3 a cell
// that would complete the computer's line is kept; any other is taken back and the
// user's X's are looked at instead.
void Chaal23(int ComputerChance)
{
    std::int16_t compare;
    std::int16_t r_c[3][2] = {};
    std::int16_t k;

    if (ComputerChance == 2 && UserChance == 2)
        compare = UserMark;
    else
        compare = ComputerMark;

    for (;;) {
        k = 0;
        for (i = 0; i < 3; i++)
            for (j = 0; j < 3; j++)
                if (game[i][j] == compare) {
                    r_c[k][0] = i;
                    r_c[k][1] = j;
                    k++;
                }

        if (k >= 2 && r_c[0][0] == r_c[1][0]) {
            // Two marks in one row: the first cell of the row that is not one of them.
            row = r_c[0][0];
            for (j = 0; game[row][j] == compare; j++) {
            }
            col = j;
        } else if (k >= 2 && r_c[0][1] == r_c[1][1]) {
            col = r_c[0][1];
            for (i = 0; game[i][col] == compare; i++) {
            }
            row = i;
        } else {
            // The cross through the first mark: its column and its row, alternately.
            for (i = 0; i < 3; i++) {
                if (game[i][r_c[0][1]] == EmptyCell) {
                    row = i;
                    col = r_c[0][1];
                    break;
                }
                if (game[r_c[0][0]][i] == EmptyCell) {
                    row = r_c[0][0];
                    col = i;
                    break;
                }
            }
        }

        // The rules can land on the opponent's mark; then the last empty cell will do.
        if (game[row][col] != EmptyCell)
            for (i = 0; i < 3; i++)
                for (j = 0; j < 3; j++)
                    if (game[i][j] == EmptyCell) {
                        row = i;
                        col = j;
                    }

        game[row][col] = ComputerMark;

        if (ComputerChance != 3 || compare != ComputerMark || CheckGame() == 2)
            return;
        game[row][col] = EmptyCell;
        compare = UserMark;
    }
}

// Move 4: the leftmost empty cell of the lowest row that has one.
void Chaal4()
{
    for (i = 0; i < 3; i++)
        for (j = 0; j < 3; j++)
            if (game[i][j] == EmptyCell) {
                row = i;
                col = j;
                break;
            }
    game[row][col] = ComputerMark;
}

void Print()
{
    game[row][col] = ComputerMark;
    setcolor(LIGHTCYAN);
    settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 4);
    outtextxy(275 + 30 * col, 115 + 30 * row, "O");
}
