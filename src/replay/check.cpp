#include "replay/check.h"

#include <cstdio>
#include <exception>
#include <new>
#include <sstream>
#include <system_error>

#include "platform/dos/paths.h"
#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "platform/keyboard/run_text.h"
#include "platform/machine/machine.h"
#include "replay/drive_root.h"
#include "replay/event_log.h"
#include "replay/recorder.h"

namespace replay {

namespace {

std::string seconds(platform::Micros at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(at) / 1e6);
    return text;
}

}  // namespace

int check_recording(const std::string& file_or_text, std::ostream& out, std::ostream& errors, void (*program)())
{
    platform::KeyFile run;
    try {
        run = platform::read_recording(file_or_text);
    } catch (const std::bad_alloc&) {
        throw;  // said as the replay says it, in its own line
    } catch (const std::exception& error) {
        errors << "tictactoe-replay: " << error.what() << '\n';
        return 2;
    }
    const auto text = platform::find_run_text(file_or_text);
    std::error_code no_file;  // a run text far longer than a file name is none
    const bool is_text = text && !std::filesystem::exists(file_or_text, no_file);
    const std::string kind =
        is_text ? "a run text of version " + std::to_string(platform::kRunTextVersion) : "a key file";

    // The run itself, headless and unseen, for how long it lasts and how it ends.
    std::ostringstream unseen;
    EventLog log(unseen);
    ReplayHost host(log);
    host.set_start_time(run.start_time.value_or(platform::kDefaultStartTime));
    host.add_keys(run.keys);
    int code = 0;
    platform::Micros lasted = 0;
    bool ran_out = false;
    const dos::Drives saved = dos::drives();
    try {
        // What the unseen run writes (its credits file) is no one's: the folder goes
        // whatever it holds.
        DriveRoot root(std::nullopt, DriveRoot::Temporary::discarded);
        dos::drives() = {root.path(), root.desktop()};
        {
            platform::Machine machine(host);
            code = machine.run(program);
        }
        dos::drives() = saved;
        lasted = host.now();
        ran_out = host.keys_exhausted();
    } catch (const std::bad_alloc&) {
        dos::drives() = saved;
        throw;
    } catch (const std::exception& error) {
        dos::drives() = saved;
        errors << "tictactoe-replay: " << error.what() << '\n';
        return 2;
    }

    out << (is_text ? std::string(*text).substr(0, 12) + "..." : file_or_text) << ": well formed, " << kind << ", "
        << run.keys.size() << (run.keys.size() == 1 ? " key" : " keys");
    if (!run.keys.empty())
        out << " from " << seconds(run.keys.front().at) << " to " << seconds(run.keys.back().at);
    out << "; the run lasts " << seconds(lasted) << " and "
        << (ran_out ? "waits for a key after its last (exit code 3)" : "ends with exit code " + std::to_string(code));
    // A key file's run as the text a link carries, to share it.
    if (!is_text)
        out << "; as a run text: " << platform::encode_run(run);
    out << '\n';
    return 0;
}

}  // namespace replay
