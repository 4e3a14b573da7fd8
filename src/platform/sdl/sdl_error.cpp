/*
 * Prints SDL's latest error, so call it before another SDL call.
 */
#include "platform/sdl/sdl_error.h"

#include <SDL_error.h>

#include <cstdio>

namespace platform::sdl {

void report_sdl_failure(const char* what) { std::fprintf(stderr, "tictactoe: %s: %s\n", what, SDL_GetError()); }

}  // namespace platform::sdl
