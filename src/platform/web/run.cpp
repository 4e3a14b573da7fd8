#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "match/board.h"
#include "platform/machine/key_timeline.h"
#include "platform/machine/machine.h"
#include "platform/dos/paths.h"
#include "platform/keyboard/key_file.h"
#include "platform/program.h"
#include "platform/web/browser.h"
#include "platform/web/web_host.h"

namespace platform {

namespace {

// The page's memory file system stands in for the PC's disks; the page reads the
// credits file from there when the run is over.
dos::Drives page_drives() { return {"/dos/e", "/dos/c/windows/desktop"}; }

// Every run in the page is recorded, for the page to offer once it is over.
constexpr const char* kRecording = "/recording/run.keys";

// The marks of the board the game holds, row by row, as the page's cell pad shows them
// (the board is all zeros before the match sets it up: empty too).
using BoardCells = std::array<char, 9>;

BoardCells board_cells()
{
    BoardCells cells{};
    char* mark = cells.data();
    for (const auto& cells_of_row : game)
        for (const std::int16_t cell : cells_of_row)
            *mark++ = cell == UserMark ? 'X' : cell == ComputerMark ? 'O' : ' ';
    return cells;
}

}  // namespace

int run(int /*argc*/, char* /*argv*/[], void (*program)())
{
    dos::drives() = page_drives();
    for (const auto& folder :
         {dos::drives().drive_e, dos::drives().desktop, std::filesystem::path(kRecording).parent_path()}) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }

    WebHost host;
    int exit_code = 0;
    bool recorded = false;
    {
        std::unique_ptr<KeyFileWriter> record;
        const std::int64_t start_time = host.calendar_seconds();
        try {
            record = std::make_unique<KeyFileWriter>(kRecording, start_time);
        } catch (const std::runtime_error&) {
            // Without a recording the game is played all the same.
        }
        Machine machine(host);
        if (record)
            machine.set_key_source(std::make_unique<KeyRecorder>(
                host, machine.keyboard(), start_time, [&record](const ScriptedKey& key) { record->write(key); }));
        // The page shows where the nearest cell is when a tap beside the grid types
        // nothing at a move's read, and the board's marks on its cell pad.
        BoardCells board{};
        machine.on_wait = [&machine, &board](WaitKind kind) {
            if (kind == WaitKind::key_read)
                browser::key_read_started(machine.last_read_echoes());
            if (const BoardCells now = board_cells(); now != board) {
                board = now;
                browser::show_board({board.data(), board.size()});
            }
        };
        exit_code = machine.run(program);
        recorded = record != nullptr;
    }
    browser::run_ended(exit_code, dos::to_host_path("e:\\TicTacToe.txt").c_str(), recorded ? kRecording : "");
    return exit_code;
}

}  // namespace platform
