#pragma once

// One line on standard error for an SDL call that failed, with SDL's own reason:
// "tictactoe: WHAT: SDL_GetError()". For failures the game survives (no sound, a
// window that will not go full screen) as much as for those it does not.
namespace platform::sdl {

void report_sdl_failure(const char* what);

}  // namespace platform::sdl
