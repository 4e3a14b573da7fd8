#include "credits/read_me.h"
#include "main/initial_graph.h"
#include "match/board.h"
#include "match/play_game.h"
#include "platform/graphics.h"
#include "platform/program.h"
#include "screens/board_screen.h"
#include "screens/credit_screen.h"
#include "screens/front_page.h"

// One run: graphics start-up, the title, one match, the credits, and the credits file
// on the way out. The command line is the host's business; the game ignores it.
int main(int argc, char* argv[])
{
    return platform::run(argc, argv, [] {
        InitialGraph();
        ShowFrontPage();
        Initialize();
        ShowBoard();
        PlayGame();
        MyCredit();
        closegraph();
        ReadMe();
    });
}
