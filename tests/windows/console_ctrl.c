/* A Windows console program that starts the game in its own console, waits for its
   window, then sends the console a Ctrl+C (or Ctrl+Break) and ends with the game's
   exit code: what a player does who started the game from cmd. Its own failures are
   the codes 100 to 103.
   Usage: console_ctrl.exe GAME.exe c|break */
#include <string.h>
#include <windows.h>

static BOOL WINAPI keep_running(DWORD event)
{
    (void)event;
    return TRUE; /* the event is for the game; this program waits for its end */
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 100;
    /* Not SetConsoleCtrlHandler(NULL, TRUE): children would inherit ignoring Ctrl+C. */
    SetConsoleCtrlHandler(keep_running, TRUE);
    STARTUPINFOA start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION game;
    if (!CreateProcessA(argv[1], NULL, NULL, NULL, FALSE, 0, NULL, NULL, &start, &game))
        return 101;
    int waited = 0;
    while (FindWindowA(NULL, "Tic Tac Toe") == NULL && waited < 30000) {
        Sleep(100);
        waited += 100;
    }
    Sleep(1000); /* well into the title screen */
    const DWORD event = strcmp(argv[2], "break") == 0 ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
    if (!GenerateConsoleCtrlEvent(event, 0))
        return 102;
    if (WaitForSingleObject(game.hProcess, 10000) != WAIT_OBJECT_0)
        return 103;
    DWORD code = 0;
    GetExitCodeProcess(game.hProcess, &code);
    return (int)code;
}
