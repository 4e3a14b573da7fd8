#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <emscripten.h>

#include "platform/machine/machine.h"
#include "platform/dos/paths.h"
#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"
#include "platform/narration.h"
#include "platform/program.h"
#include "platform/session/session.h"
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

// The run in progress, for the page's key that reads the board.
Session* session_now = nullptr;

}  // namespace

// The page's board key (Scroll Lock): called between two of the program's waits, so
// the board read is the one the screen shows.
extern "C" EMSCRIPTEN_KEEPALIVE void tictactoe_read_board()
{
    if (session_now != nullptr)
        if (Narration* narration = session_now->narration())
            narration->read_board();
}

// The page's cell keys (Alt+Left, Alt+Right) and its repeat key (Alt+Up), likewise.
extern "C" EMSCRIPTEN_KEEPALIVE void tictactoe_read_cell(int step)
{
    if (session_now != nullptr)
        if (Narration* narration = session_now->narration())
            narration->read_cell(step);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tictactoe_repeat()
{
    if (session_now != nullptr)
        if (Narration* narration = session_now->narration())
            narration->repeat();
}

int run(int argc, char* argv[], void (*program)())
{
    RunPlan plan;
    plan.drives = page_drives();
    for (const auto& folder :
         {plan.drives.drive_e, plan.drives.desktop, std::filesystem::path(kRecording).parent_path()}) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }

    WebHost host;
    int exit_code = 0;
    bool recorded = false;
    KeyFile taken;  // the run's keys as they are recorded, for its run text
    {
        // A shared run is played back at its pace, the player's keys ignored but Esc; any
        // other run is recorded.
        std::unique_ptr<KeyFileWriter> record;
        const std::int64_t start_time = host.calendar_seconds();
        taken.start_time = start_time;
        if (std::optional<KeyFile> shared = shared_run(argc, argv)) {
            plan.clock = ClockKind::playback;
            plan.start_time = shared->start_time.value_or(kDefaultStartTime);
            plan.playback = std::move(shared->keys);
        } else {
            try {
                record = std::make_unique<KeyFileWriter>(kRecording, start_time);
                plan.clock = ClockKind::recording;
                plan.start_time = start_time;
                plan.keep = [&record, &taken](const ScriptedKey& key) {
                    record->write(key);
                    taken.keys.push_back(key);
                };
            } catch (const std::runtime_error&) {
                // Without a recording the game is played all the same.
            }
        }
        // The page hears the narrator, and the board's marks for its cell pad come from
        // what the narrator holds: a mark is always said as a move, and the host reads
        // nothing of the game itself.
        std::string cells;
        plan.say = [&cells](const Sentence& said) {
            browser::say(said.text, said.urgent, said.clears);
            Narration* narration = session_now != nullptr ? session_now->narration() : nullptr;
            if (narration && narration->cells() != cells) {
                cells = narration->cells();
                browser::show_board(cells);
            }
        };
        plan.credits_place = "TicTacToe.txt, offered for download on this page";
        Session session(host, std::move(plan));
        Machine& machine = session.machine();
        // The page shows where the nearest cell is when a tap beside the grid types
        // nothing at a move's read.
        machine.on_wait = [&machine](WaitKind kind) {
            if (kind == WaitKind::key_read)
                browser::key_read_started(machine.last_read_echoes());
        };
        session_now = &session;
        exit_code = session.run(program);
        session_now = nullptr;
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
