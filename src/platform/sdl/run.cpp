#include "platform/program.h"
#include "platform/sdl/sdl_host.h"
#include "platform/session/game_run.h"

namespace platform {

// The game's executable: the desktop game's run, on the SDL host.
int run(int argc, char* argv[], void (*program)()) { return run_game(argc, argv, program, &sdl::SdlHost::make); }

}  // namespace platform
