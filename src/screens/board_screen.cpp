#include "screens/board_screen.h"

#include <cstdint>

#include "match/board.h"
#include "platform/graphics.h"

// The frame shared by the board screen and the credits screen: a rectangle with a row
// of studs outside each edge. Every stud is a circle inside a square, both in the
// border colour, so the fill from the circle's centre cannot get out.
void Boundary()
{
    cleardevice();
    setcolor(LIGHTMAGENTA);
    rectangle(25, 20, 615, 445);
    setfillstyle(CLOSE_DOT_FILL, LIGHTGREEN);

    for (std::int16_t j = 0; j < 620; j += 13) {
        setcolor(LIGHTBLUE);

        circle(j + 15, 10, 4);
        rectangle(j + 10, 5, j + 20, 15);
        floodfill(j + 15, 10, LIGHTBLUE);

        circle(j + 15, 455, 4);
        rectangle(j + 10, 450, j + 20, 460);
        floodfill(j + 15, 455, LIGHTBLUE);

        // The sides are shorter than the top and bottom.
        if (j < 420) {
            circle(15, j + 25, 4);
            rectangle(10, j + 20, 20, j + 30);
            floodfill(15, j + 25, LIGHTBLUE);

            circle(625, j + 25, 4);
            rectangle(620, j + 20, 630, j + 30);
            floodfill(625, j + 25, LIGHTBLUE);
        }
    }
}

void ShowBoard()
{
    Boundary();

    setcolor(YELLOW);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(200, 50, "TIC TAC TOE Game.........");
    outtextxy(200, 70, "You have to play against computer.");

    // The grid's outer lines close the cells, so each cell is a 30 px square.
    setcolor(LIGHTGREEN);
    for (i = 0; i < 100; i += 30)
        line(270 + i, 120, 270 + i, 210);
    for (i = 0; i < 100; i += 30)
        line(270, 120 + i, 360, 120 + i);
}
