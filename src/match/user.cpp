#include "match/user.h"

#include "match/board.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace {

constexpr int Enter = 13;

}  // namespace

// One turn of the user: two keys, row then column, until they name an empty cell.
// Both keys are read before either is judged, so a bad first key costs a whole entry.
void User()
{
    p = !p;

    setcolor(WHITE);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(180, 250, "Enter 0,1,2 for X and Y co-ordinates: ");
    outtextxy(220, 270, "Co-ordinates Start from 0");

    for (;;) {
        // The echo of getche goes to the text screen and is not seen in graphics mode;
        // the value printed at a fixed text cell is what the user sees of each key.
        do
            row = static_cast<std::int16_t>(getche());
        while (row == Enter);
        row -= 48;
        gotoxy(40, 19);
        dos::printf("%d", row);

        do
            col = static_cast<std::int16_t>(getche());
        while (col == Enter);
        col -= 48;
        gotoxy(40, 20);
        dos::printf("%d", col);

        if (row >= 0 && row <= 2 && col >= 0 && col <= 2 && game[row][col] == EmptyCell)
            break;

        setviewport(130, 230, 500, 430, 1);
        clearviewport();
        setviewport(0, 0, 639, 479, 1);
        setcolor(RED);
        outtextxy(270, 320, "please again");
    }

    setviewport(130, 230, 500, 400, 1);
    clearviewport();
    setviewport(0, 0, 639, 479, 1);

    game[row][col] = UserMark;
    setcolor(LIGHTCYAN);
    settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 3);
    outtextxy(275 + 30 * col, 120 + 30 * row, "X");
}
