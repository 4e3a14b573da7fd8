#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <string>
#include <system_error>

#include <emscripten.h>

#include "platform/machine/key_timeline.h"
#include "platform/machine/machine.h"
#include "platform/dos/paths.h"
#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"
#include "platform/narration.h"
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

// The run a shared link asks to play (the page passes its whole address as "--playback
// LINK", read here as the desktop reads a pasted link), or nothing: then the page is
// told why, and a new run is played.
std::optional<KeyFile> shared_run(int argc, char* argv[])
{
    if (argc < 3 || std::string(argv[1]) != "--playback")
        return std::nullopt;
    const auto text = find_run_text(argv[2]);
    if (!text) {
        std::string line = no_run_in_link(argv[2]);
        line[0] = 'T';
        browser::notice((line + ". A new run starts.").c_str());
        return std::nullopt;
    }
    try {
        return decode_run(*text);
    } catch (const std::invalid_argument& refused) {
        browser::notice(
            (std::string("This link's run cannot be played: ") + refused.what() + ". A new run starts.").c_str());
        return std::nullopt;
    }
}

// The narrator of the run in progress, for the page's key that reads the board.
Narration* narration_now = nullptr;

}  // namespace

// The page's board key (Scroll Lock): called between two of the program's waits, so
// the board read is the one the screen shows.
extern "C" EMSCRIPTEN_KEEPALIVE void tictactoe_read_board()
{
    if (narration_now != nullptr)
        narration_now->read_board();
}

// The page's cell keys (Alt+Left, Alt+Right) and its repeat key (Alt+Up), likewise.
extern "C" EMSCRIPTEN_KEEPALIVE void tictactoe_read_cell(int step)
{
    if (narration_now != nullptr)
        narration_now->read_cell(step);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tictactoe_repeat()
{
    if (narration_now != nullptr)
        narration_now->repeat();
}

int run(int argc, char* argv[], void (*program)())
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
    std::optional<KeyFile> shared = shared_run(argc, argv);
    KeyFile taken;  // the run's keys as they are recorded, for its run text
    {
        // A shared run is played back at its pace, the player's keys ignored but Esc; any
        // other run is recorded.
        std::unique_ptr<KeyFileWriter> record;
        const std::int64_t start_time = host.calendar_seconds();
        taken.start_time = start_time;
        if (!shared) {
            try {
                record = std::make_unique<KeyFileWriter>(kRecording, start_time);
            } catch (const std::runtime_error&) {
                // Without a recording the game is played all the same.
            }
        }
        Machine machine(host);
        if (shared)
            machine.set_clock(std::make_unique<KeyPlayback>(
                host, machine.keyboard(), shared->start_time.value_or(kDefaultStartTime), std::move(shared->keys)));
        else if (record)
            machine.set_clock(std::make_unique<KeyRecorder>(host, machine.keyboard(), start_time,
                                                            [&record, &taken](const ScriptedKey& key) {
                                                                record->write(key);
                                                                taken.keys.push_back(key);
                                                            }));
        // The page shows where the nearest cell is when a tap beside the grid types
        // nothing at a move's read.
        machine.on_wait = [&machine](WaitKind kind) {
            if (kind == WaitKind::key_read)
                browser::key_read_started(machine.last_read_echoes());
        };
        // The page hears the narrator, and the board's marks for its cell pad come from
        // what the narrator holds: a mark is always said as a move, and the host reads
        // nothing of the game itself.
        std::string cells;
        std::unique_ptr<Narration> narration;
        narration = narrate(machine, [&narration, &cells](const Sentence& said) {
            browser::say(said.text, said.urgent, said.clears);
            if (narration && narration->cells() != cells) {
                cells = narration->cells();
                browser::show_board(cells);
            }
        });
        narration_now = narration.get();
        exit_code = machine.run(program);
        narration_now = nullptr;
        if (exit_code == 0)
            narration->finished("TicTacToe.txt, offered for download on this page");
        try {
            if (record) {
                record->keep();
                recorded = true;
            }
        } catch (const std::runtime_error&) {
            // Nothing to offer then; the run itself is over as it was.
        }
    }
    const std::string text = recorded ? encode_run(taken) : std::string();
    browser::run_ended(exit_code, dos::to_host_path("e:\\TicTacToe.txt").c_str(), recorded ? kRecording : "",
                       text.c_str());
    return exit_code;
}

}  // namespace platform
