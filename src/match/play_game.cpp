#include "match/play_game.h"

#include <cstdint>

#include "match/board.h"
#include "match/computer.h"
#include "match/user.h"
#include "platform/console.h"
#include "platform/graphics.h"

// The one match of a run: the lot for who opens, then turns in alternation, each
// followed by a second's pause and the line check, until a line or nine turns.
void PlayGame()
{
    std::int16_t count = 0;
    std::int16_t result = 0;

    p = static_cast<std::int16_t>(Random(2));
    while (count < 9) {
        if (p == 0) {
            ComputerChance++;
            Computer();
        } else {
            UserChance++;
            User();
        }
        delay(1000);
        count++;

        result = CheckGame();
        if (result == 1) {
            setcolor(YELLOW);
            settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 1);
            outtextxy(200, 350, "CONGRATULATION . . .");
            outtextxy(200, 380, "YOU Won The Match ! !! !!!");
            getch();
            break;
        }
        if (result == 2) {
            setcolor(RED);
            settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 3);
            for (i = 0; i < 3; i++) {
                sound(1000);
                delay(1000);
                nosound();
                delay(500);
            }
            outtextxy(240, 350, "I Won ! !! !!!");
            getch();
            break;
        }
    }

    // No style of its own: in every drawn match the last X's style is still current.
    if (result == 0) {
        setcolor(LIGHTBLUE);
        outtextxy(280, 350, "DRAW");
        getch();
    }
}
