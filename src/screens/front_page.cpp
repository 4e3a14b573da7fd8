#include "screens/front_page.h"

#include <cstdint>

#include "match/board.h"
#include "platform/console.h"
#include "platform/graphics.h"

// The title screen: a layered title, a prompt, a one-second pause, then rings chasing
// each other round the screen edge while the signature flashes in the middle, until a
// key is pressed. The keyboard is looked at only between sweeps, never inside one, so a
// key ends the screen when the sweep in progress has run its course.
void ShowFrontPage()
{
    auto midx = static_cast<std::int16_t>(getmaxx() / 2);
    auto midy = static_cast<std::int16_t>(getmaxy() / 2);

    cleardevice();

    // Each layer is the same text drawn again and again, a pixel up and to the left
    // each time; the later layer covers the first copies of the earlier one.
    setcolor(MAGENTA);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 5);
    for (i = 0; i < 15; i++)
        outtextxy(185 - i, 80 - i, "TIC TAC TOE");
    setcolor(LIGHTBLUE);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 5);
    for (i = 0; i < 8; i++)
        outtextxy(185 - i, 80 - i, "TIC TAC TOE");
    setcolor(LIGHTBLUE);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 5);
    for (i = 0; i < 10; i++)
        outtextxy(260 - i, 130 - i, "Game");
    setcolor(GREEN);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 5);
    for (i = 0; i < 5; i++)
        outtextxy(260 - i, 130 - i, "Game");

    settextstyle(COMPLEX_FONT, HORIZ_DIR, 1);
    setcolor(YELLOW);
    outtextxy(200, 360, "Press any key to continue");

    delay(1000);

    while (!kbhit()) {
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 3);

        // Sweeps 1 to 4 leave a trail of rings clockwise round the screen. The colour
        // runs down from the brightest value; the kernel shows it modulo 16, so it
        // cycles every eight steps. Rings whose centre lies below the screen are
        // clipped away, but the step still flashes the signature and waits.
        for (i = 0; i < 610; i += 6) {
            setcolor(getmaxcolor() - i);
            circle(i + 10, 10, 8);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;
        for (i = 0; i < 610; i += 6) {
            setcolor(getmaxcolor() - i);
            circle(630, i + 10, 8);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;
        for (i = 610; i > 0; i -= 6) {
            setcolor(getmaxcolor() - i);
            circle(i + 10, 470, 8);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;
        for (i = 610; i > 0; i -= 6) {
            setcolor(getmaxcolor() - i);
            circle(10, i + 10, 8);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;

        // Sweeps 5 to 8 run a black ring along the same path, wiping the trail out,
        // while the signature goes on flashing, now in colour i.
        for (i = 0; i < 610; i += 6) {
            setcolor(BLACK);
            circle(i + 10, 10, 8);
            setcolor(i);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;
        for (i = 0; i < 610; i += 6) {
            setcolor(BLACK);
            circle(630, i + 10, 8);
            setcolor(i);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;
        for (i = 610; i > 0; i -= 6) {
            setcolor(BLACK);
            circle(i + 10, 470, 8);
            setcolor(i);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
        if (kbhit())
            break;
        for (i = 610; i > 0; i -= 6) {
            setcolor(BLACK);
            circle(10, i + 10, 8);
            setcolor(i);
            outtextxy(midx - 40, midy, "TARVIQ");
            delay(5);
            setcolor(BLACK);
            outtextxy(midx - 40, midy, "TARVIQ");
        }
    }

    // One key ends the screen; its code is of no interest. The title stays up until
    // the board screen clears it.
    getch();
}
