#include "platform/session/game_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/paths.h"
#include "platform/keyboard/key_file.h"
#include "platform/program.h"
#include "platform/session/command_line.h"
#include "platform/session/exit_codes.h"
#include "platform/session/session.h"
#include "platform/settings/settings_file.h"
#include "platform/speech/voice.h"
#include "platform/system/standard_streams.h"
#include "platform/system/user_folders.h"
#include "version.h"

namespace platform {

namespace {

std::int64_t seconds_since_1970()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// --help and --version: an answer that could not be written all (a full disk, a closed
// pipe) is no answer, and a script that reads it must be told.
int answered(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int reason = errno;
        std::cerr << "tictactoe: cannot write to standard output: " << std::strerror(reason) << "\n";
        return kUsageExit;
    }
    return 0;
}

// TICTACTOE_SPEAK=1 asks for speech as --speak does, for a player whose launcher
// cannot pass an option.
bool speech_asked_by_environment()
{
    const char* speak = std::getenv("TICTACTOE_SPEAK");
    return speak != nullptr && std::string_view(speak) == "1";
}

// The voices this run says itself through: speech, and lines on standard output.
std::vector<std::unique_ptr<Voice>> voices_for(const Settings& settings)
{
    std::vector<std::unique_ptr<Voice>> voices;
    if (settings.speech)
        if (auto speech =
                open_system_voice(std::cerr, {settings.speech_rate, settings.speech_voice, settings.speech_language}))
            voices.push_back(std::move(speech));
    if (settings.narration) {
#ifdef SIGPIPE
        // A reader of the narration that goes away must not take the run with it.
        std::signal(SIGPIPE, SIG_IGN);
#endif
        voices.push_back(line_voice(std::cout, std::cerr));
    }
    return voices;
}

// What a key for playing by ear asks of the narrator, or of the voices.
void by_ear(ByEarKey key, Narration& narration, const std::vector<std::unique_ptr<Voice>>& voices)
{
    switch (key) {
    case ByEarKey::board: narration.read_board(); break;
    case ByEarKey::cell_before: narration.read_cell(-1); break;
    case ByEarKey::cell_after: narration.read_cell(1); break;
    case ByEarKey::repeat: narration.repeat(); break;
    case ByEarKey::stop:
        for (const auto& voice : voices)
            voice->stop();
        break;
    case ByEarKey::none: break;
    }
}

// The run is over: its recording takes the place of an earlier one only when there is
// a run in it, one that got to the screen and took a key. Returns the exit code.
int end_recording(KeyFileWriter& record, const std::filesystem::path& file, int code)
{
    if (code == kNoGraphicsExit || record.keys() == 0) {
        std::cerr << "tictactoe: " << (code == kNoGraphicsExit ? "the game could not start" : "no key was recorded")
                  << (record.replaces_a_file() ? "; " + file.string() + " is kept as it was"
                                               : "; no recording is written to " + file.string())
                  << "\n";
        return code;
    }
    try {
        record.keep();
    } catch (const std::runtime_error& error) {
        std::cerr << "tictactoe: " << error.what() << "\n";
        return code == 0 ? kUsageExit : code;
    }
    return code;
}

// Everything the run needs before its window: read, opened and checked, so that a run
// that cannot be made is refused before the window opens.
struct GamePlan {
    RunPlan run;
    CommandLine line;
    std::filesystem::path settings_file;
    Settings settings;  // this run's: the file's, with the command line's over them
    std::unique_ptr<KeyFileWriter> record;
};

// The plan of the run the command line asks for, or the exit code of a run refused.
int plan_game(const CommandLine& line, GamePlan& plan)
{
    plan.line = line;
    try {
        // E: is where the game was started, c:\windows\desktop the user's desktop.
        plan.run.drives = {start_folder(), desktop_folder()};
    } catch (const std::exception& failure) {
        std::cerr << "tictactoe: " << failure.what() << "\n";
        return kFailedInsideExit;
    }
    dos::drives() = plan.run.drives;
    // The credits file would be written over a recording, made or played.
    for (const auto& [option, file] : {std::pair{"--record", line.record}, std::pair{"--playback", line.playback}}) {
        for (const char* written : kProgramFiles) {
            if (file && dos::writes_onto(written, *file)) {
                std::cerr << "tictactoe: " << option << " " << file->string() << " is where the game writes " << written
                          << "\n";
                return kUsageExit;
            }
        }
    }

    // --record opens its file and --playback reads its own before the window opens.
    const std::int64_t start_time = seconds_since_1970();
    try {
        if (line.playback) {
            KeyFile recording = read_recording(line.playback->string());
            plan.run.clock = ClockKind::playback;
            plan.run.start_time = recording.start_time.value_or(kDefaultStartTime);
            plan.run.playback = std::move(recording.keys);
        }
        if (line.record) {
            plan.record = std::make_unique<KeyFileWriter>(*line.record, start_time);
            plan.run.clock = ClockKind::recording;
            plan.run.start_time = start_time;
            // A recording that cannot go on ends the run: it was asked for.
            plan.run.keep = [record = plan.record.get()](const ScriptedKey& key) {
                try {
                    record->write(key);
                } catch (const std::runtime_error& error) {
                    std::cerr << "tictactoe: " << error.what() << "\n";
                    throw ProgramExit{kUsageExit};
                }
            };
        }
    } catch (const std::exception& error) {
        std::cerr << "tictactoe: " << error.what() << "\n";
        return kUsageExit;
    }

    // What the last runs left, with this run's command line over it.
    plan.settings_file = settings_path();
    const SettingsText stored =
        plan.settings_file.empty() ? SettingsText{} : load_settings(plan.settings_file, std::cerr);
    plan.line.speak = plan.line.speak || speech_asked_by_environment();
    plan.settings = settings_for_run(plan.line, stored.settings);
    return kCompletedExit;
}

// Plays the planned run on the host `make_host` makes. Owners are torn down in
// reverse: the session (tone off, display closed), then the host (audio, window, SDL),
// then the signal handlers.
int play_game(GamePlan& plan, void (*program)(), MakeGameHost make_host)
{
    QuitSignals signals;
    int code = 0;
    std::optional<Settings> left;
    {
        const std::unique_ptr<GameHost> host = make_host(signals, plan.settings);
        const auto voices = voices_for(plan.settings);
        if (!voices.empty())
            plan.run.say = [&voices](const Sentence& sentence) {
                for (const auto& voice : voices)
                    voice->say(sentence);
            };
        plan.run.pending_signal = [&signals] { return signals.pending(); };
        Session session(*host, std::move(plan.run));
        host->on_by_ear_key = [&session, &voices](ByEarKey key) {
            if (Narration* narration = session.narration())
                by_ear(key, *narration, voices);
        };
        code = session.run(program);
        host->on_by_ear_key = nullptr;
        // Where the credits file went is the last thing said, and heard before the end.
        if (code == kCompletedExit)
            for (const auto& voice : voices)
                voice->finish(std::chrono::seconds(10));
        if (const auto moment = session.ran_out_at())
            std::cerr << "tictactoe: the recording ends here, at " << *moment / 1000 << " ms\n";
        host->close_display();
        left = host->settings_left();
    }
    // The one write of the settings file (the run's changes over the file as it stands
    // now); a run that never had a window has nothing to remember.
    if (left && !plan.settings_file.empty())
        save_run_settings(plan.settings_file, plan.settings, *left, plan.line.save, std::cerr);
    return code;
}

}  // namespace

int run_game(int argc, char* argv[], void (*program)(), MakeGameHost make_host)
{
    // Before anything is opened: a file opened now must not take a closed stream's number.
    open_closed_standard_streams();
    CommandLine line;
    try {
        line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& wrong) {
        std::cerr << "tictactoe: " << wrong.what() << " (tictactoe --help lists the options)\n";
        return kUsageExit;
    }
    if (line.help)
        return answered(usage(settings_path()));
    if (line.version)
        return answered(std::string("tictactoe ") + kTicTacToeVersion + "\n");

    GamePlan plan;
    if (const int refused = plan_game(line, plan); refused != kCompletedExit)
        return refused;
    try {
        const int code = play_game(plan, program, make_host);
        return plan.record ? end_recording(*plan.record, *line.record, code) : code;
    } catch (const std::exception& failure) {
        std::cerr << "tictactoe: " << failure.what() << "\n";
        // The keys that led up to it are the best report of it there is.
        return plan.record ? end_recording(*plan.record, *line.record, kFailedInsideExit) : kFailedInsideExit;
    }
}

}  // namespace platform
