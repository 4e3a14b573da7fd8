#include "main/tic_tac_toe.h"

#include "credits/read_me.h"
#include "main/initial_graph.h"
#include "match/board.h"
#include "match/play_game.h"
#include "platform/graphics.h"
#include "screens/board_screen.h"
#include "screens/credit_screen.h"
#include "screens/front_page.h"

// One run: graphics start-up, the title, one match, the credits, and the credits file
// on the way out.
void TicTacToe()
{
    InitialGraph();
    ShowFrontPage();
    Initialize();
    ShowBoard();
    PlayGame();
    MyCredit();
    closegraph();
    ReadMe();
}
