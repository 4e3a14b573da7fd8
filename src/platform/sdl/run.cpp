#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/paths.h"
#include "platform/machine/machine.h"
#include "platform/program.h"
#include "platform/sdl/command_line.h"
#include "platform/sdl/sdl_host.h"
#include "platform/system/quit_signals.h"
#include "platform/system/user_folders.h"
#include "version.h"

namespace platform {

namespace {

constexpr int kUsageExit = 2;

}  // namespace

// The game's executable: the command line first (--help and --version answer without
// a window), then the SDL host under the machine. Owners are torn down in reverse: the
// machine (tone off, display closed), then the host (audio, window, SDL), then the
// signal handlers.
int run(int argc, char* argv[], void (*program)())
{
    sdl::CommandLine line;
    try {
        line = sdl::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& wrong) {
        std::cerr << "tictactoe: " << wrong.what() << " (tictactoe --help lists the options)\n";
        return kUsageExit;
    }
    if (line.help) {
        std::cout << sdl::usage();
        return 0;
    }
    if (line.version) {
        std::cout << "tictactoe " << kTicTacToeVersion << "\n";
        return 0;
    }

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
