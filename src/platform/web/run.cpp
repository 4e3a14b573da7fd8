#include <filesystem>
#include <system_error>

#include "platform/machine/machine.h"
#include "platform/dos/paths.h"
#include "platform/program.h"
#include "platform/web/browser.h"
#include "platform/web/web_host.h"

namespace platform {

namespace {

// The page's memory file system stands in for the PC's disks; the page reads the
// credits file from there when the run is over.
dos::Drives page_drives()
{
    return {"/dos/e", "/dos/c/windows/desktop"};
}

}  // namespace

int run(int /*argc*/, char* /*argv*/[], void (*program)())
{
    dos::drives() = page_drives();
    for (const auto& folder : {dos::drives().drive_e, dos::drives().desktop}) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }

    WebHost host;
    int exit_code = 0;
    {
        Machine machine(host);
        // A tap on the screen types a move's digits only while a move is read, and the
        // page knows that from the kind of the latest key read.
        machine.on_wait = [&machine](WaitKind kind) {
            if (kind == WaitKind::key_read)
                browser::key_read_started(machine.last_read_echoes());
        };
        exit_code = machine.run(program);
    }
    browser::run_ended(exit_code, dos::to_host_path("e:\\TicTacToe.txt").c_str());
    return exit_code;
}

}  // namespace platform
