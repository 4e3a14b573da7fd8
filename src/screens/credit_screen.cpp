#include "screens/credit_screen.h"

#include <cstdint>

#include "match/board.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/board_screen.h"

// One row of rain at offset v, in the current colour: eight dashes across the right
// panel, alternately high and low, left to right.
static void RainRow(int v)
{
    line(495, v + 40, 495, v + 45);
    line(510, v + 45, 510, v + 50);
    line(525, v + 40, 525, v + 45);
    line(540, v + 45, 540, v + 50);
    line(555, v + 40, 555, v + 45);
    line(570, v + 45, 570, v + 50);
    line(585, v + 40, 585, v + 45);
    line(600, v + 45, 600, v + 50);
}

// The credits screen: the border frame, the author's credits in the left panel and
// rain falling in the right one, until a key is pressed.
void MyCredit()
{
    // The frame counter and the moving row's offset. This `i` is MyCredit's own; the
    // rain loop below counts with the shared `j`, which DrawRain also loops on.
    std::int16_t i, x;

    Boundary();

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(LIGHTCYAN);
    rectangle(40, 35, 480, 430);

    setcolor(LIGHTGREEN);
    outtextxy(50, 50, "Tarviq Morrowfen (Computer Science)");
    outtextxy(50, 65, "ID: QIT-2003-0417");
    outtextxy(50, 80, "Quillmere Institute of Technology");

    settextstyle(COMPLEX_FONT, HORIZ_DIR, 4);
    setcolor(RED);
    for (x = 0; x < 10; x++)
        outtextxy(180 - x, 100 - x, "Q I T");
    setcolor(LIGHTRED);
    for (x = 0; x < 5; x++)
        outtextxy(180 - x, 100 - x, "Q I T");

    setcolor(LIGHTGREEN);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(50, 155, "Email # tarviq@example.com");
    outtextxy(115, 170, "t.morrowfen@example.org");
    outtextxy(115, 185, "tarviq.games@example.net");
    outtextxy(50, 210, "Website # www.example.com/tarviq");
    outtextxy(50, 225, "          tarviq.example.org");
    outtextxy(50, 250, "Mobile: 555-0142");
    outtextxy(50, 270, "Phone : 555-0187");
    outtextxy(50, 285, "Keep Friendship with me.");

    setcolor(LIGHTMAGENTA);
    outtextxy(50, 310, "Kind request: please do not copy this program");
    outtextxy(50, 330, "              or pass it off as your own work.");

    setcolor(LIGHTCYAN);
    rectangle(487, 35, 608, 430);

    setcolor(YELLOW);
    settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
    outtextxy(50, 360, "Thank you for playing!");

    // The rain: one row falls 5 px a frame through the right panel while the standing
    // rows build up from the top over a 41-frame cycle. The inner loop makes a single
    // call only because DrawRain leaves the shared `j` at or above `i`; with `i` at 0
    // it makes none, so that frame draws no standing row.
    i = 0;
    x = 0;
    while (!kbhit()) {
        setcolor(WHITE);
        i++;
        if (i > 40)
            i = 0;
        RainRow(x);
        if (x > 350)
            x = 0;
        delay(100);
        for (j = 0; j < i; j++)
            DrawRain(i);
        // The erase comes after the standing rows, so the falling row cuts through
        // them; and it uses the offset after the wrap, so the row drawn at the bottom
        // stays and the erase falls on the top row instead.
        setcolor(BLACK);
        RainRow(x);
        x += 5;
    }

    getch();
    cleardevice();
}

// Draws the standing rain rows 0 to ceil(time/5)-1, 50 px apart from the top of the
// panel. Counts with the shared `j` and leaves it at 5*ceil(time/5), which the rain
// loop in MyCredit depends on.
void DrawRain(std::int16_t time)
{
    std::int16_t space = 20;

    for (j = 0; j < time; j += 5) {
        setcolor(WHITE);
        RainRow(space);
        space += 50;
    }
}
