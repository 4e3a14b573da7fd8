#include <exception>
#include <iostream>

#include "platform/dos/paths.h"
#include "platform/machine/machine.h"
#include "platform/program.h"
#include "platform/sdl/sdl_host.h"
#include "platform/system/quit_signals.h"
#include "platform/system/user_folders.h"

namespace platform {

// The game's executable: the SDL host under the machine. The command line changes
// nothing. Owners are torn down in reverse: the machine (tone off, display closed),
// then the host (audio, window, SDL), then the signal handlers.
int run(int /*argc*/, char* /*argv*/[], void (*program)())
{
    try {
        // E: is where the game was started, c:\windows\desktop the user's desktop.
        dos::drives() = {start_folder(), desktop_folder()};
        QuitSignals signals;
        int code = 0;
        {
            sdl::SdlHost host(signals);
            Machine machine(host);
            code = machine.run(program);
        }
        // A signal that came after the last wait (while the credits file was being
        // written, which is never left half done) still says the run was interrupted.
        if (code == 0 && signals.pending() != 0) {
            code = exit_code_for_signal(signals.pending());
        }
        return code;
    } catch (const std::exception& failure) {
        std::cerr << "tictactoe: " << failure.what() << "\n";
        return 70;  // EX_SOFTWARE
    }
}

}  // namespace platform
