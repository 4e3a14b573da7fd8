#include "main/tic_tac_toe.h"
#include "platform/program.h"

// The command line is the host's business; the game ignores it.
int main(int argc, char* argv[]) { return platform::run(argc, argv, TicTacToe); }
