#include <cerrno>
#include <csignal>
#include <chrono>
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
#include "platform/keyboard/key_script.h"
#include "platform/machine/key_timeline.h"
#include "platform/machine/machine.h"
#include "platform/narration.h"
#include "platform/program.h"
#include "platform/sdl/command_line.h"
#include "platform/settings/settings_file.h"
#include "platform/sdl/sdl_host.h"
#include "platform/speech/voice.h"
#include "platform/system/quit_signals.h"
#include "platform/system/standard_streams.h"
#include "platform/system/user_folders.h"
#include "version.h"

namespace platform {

namespace {

constexpr int kUsageExit = 2;
constexpr int kNoGraphicsExit = 1;  // the game's own, after its report
constexpr int kFailedInside = 70;  // EX_SOFTWARE

std::int64_t seconds_since_1970()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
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

// --help and --version: an answer that could not be written all (a full disk, a closed
// pipe) is no answer, and a script that reads it must be told.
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
void by_ear(sdl::ByEarKey key, Narration& narration, const std::vector<std::unique_ptr<Voice>>& voices)
{
    switch (key) {
    case sdl::ByEarKey::board: narration.read_board(); break;
    case sdl::ByEarKey::cell_before: narration.read_cell(-1); break;
    case sdl::ByEarKey::cell_after: narration.read_cell(1); break;
    case sdl::ByEarKey::repeat: narration.repeat(); break;
    case sdl::ByEarKey::stop:
        for (const auto& voice : voices)
            voice->stop();
        break;
    case sdl::ByEarKey::none: break;
    }
}

// TICTACTOE_SPEAK=1 asks for speech as --speak does, for a player whose launcher
// cannot pass an option.
bool speech_asked_by_environment()
{
    const char* speak = std::getenv("TICTACTOE_SPEAK");
    return speak != nullptr && std::string_view(speak) == "1";
}

int answered(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int reason = errno;
        std::cerr << "tictactoe: cannot write to standard output: " << std::strerror(reason) << "\n";
        return kUsageExit;
    }
    return 0;
}

}  // namespace

// The game's executable: the command line first (--help and --version answer without
// a window), then the SDL host under the machine. Owners are torn down in reverse: the
// machine (tone off, display closed), then the host (audio, window, SDL), then the
// signal handlers.
int run(int argc, char* argv[], void (*program)())
{
    // Before anything is opened: a file opened now must not take a closed stream's number.
    open_closed_standard_streams();
    sdl::CommandLine line;
    try {
        line = sdl::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& wrong) {
        std::cerr << "tictactoe: " << wrong.what() << " (tictactoe --help lists the options)\n";
        return kUsageExit;
    }
    if (line.help)
        return answered(sdl::usage(settings_path()));
    if (line.version)
        return answered(std::string("tictactoe ") + kTicTacToeVersion + "\n");

    try {
        // E: is where the game was started, c:\windows\desktop the user's desktop.
        dos::drives() = {start_folder(), desktop_folder()};
    } catch (const std::exception& failure) {
        std::cerr << "tictactoe: " << failure.what() << "\n";
        return kFailedInside;
    }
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
    std::optional<KeyFile> recording;
    std::unique_ptr<KeyFileWriter> record;
    const std::int64_t start_time = seconds_since_1970();
    try {
        if (line.playback)
            recording = read_recording(line.playback->string());
        if (line.record)
            record = std::make_unique<KeyFileWriter>(*line.record, start_time);
    } catch (const std::exception& error) {
        std::cerr << "tictactoe: " << error.what() << "\n";
        return kUsageExit;
    }

    // What the last runs left, with this run's command line over it.
    const std::filesystem::path settings_file = settings_path();
    const SettingsText stored = settings_file.empty() ? SettingsText{} : load_settings(settings_file, std::cerr);
    line.speak = line.speak || speech_asked_by_environment();
    const Settings run_settings = sdl::settings_for_run(line, stored.settings);

    try {
        QuitSignals signals;
        int code = 0;
        std::optional<Settings> left;
        {
            sdl::SdlHost host(signals);
            host.use_settings(run_settings);
            Machine machine(host);
            const KeyPlayback* playback = nullptr;
            if (record) {
                // A recording that cannot go on ends the run: it was asked for.
                const auto keep = [&record](const ScriptedKey& key) {
                    try {
                        record->write(key);
                    } catch (const std::runtime_error& error) {
                        std::cerr << "tictactoe: " << error.what() << "\n";
                        throw ProgramExit{kUsageExit};
                    }
                };
                machine.set_clock(std::make_unique<KeyRecorder>(host, machine.keyboard(), start_time, keep));
            } else if (recording) {
                auto player = std::make_unique<KeyPlayback>(host, machine.keyboard(),
                                                            recording->start_time.value_or(kDefaultStartTime),
                                                            std::move(recording->keys));
                playback = player.get();
                machine.set_clock(std::move(player));
            }
            const auto voices = voices_for(run_settings);
            std::unique_ptr<Narration> narration;
            if (!voices.empty()) {
                narration = narrate(machine, [&voices](const Sentence& sentence) {
                    for (const auto& voice : voices)
                        voice->say(sentence);
                });
                host.on_by_ear_key = [&narration, &voices](sdl::ByEarKey key) { by_ear(key, *narration, voices); };
            }
            code = machine.run(program);
            host.on_by_ear_key = nullptr;
            if (narration && code == 0) {
                narration->finished(dos::to_host_path(kProgramFiles[0]).string());
                // Where the file went is the last thing said, and heard before the end.
                for (const auto& voice : voices)
                    voice->finish(std::chrono::seconds(10));
            }
            if (playback && playback->ran_out())
                std::cerr << "tictactoe: the recording ends here, at " << playback->moment() / 1000 << " ms\n";
            host.close_display();
            left = host.settings_left();
        }
        // A run that never had a window has nothing to remember.
        if (left && !settings_file.empty())
            save_run_settings(settings_file, run_settings, *left, line.save, std::cerr);
        // A signal that came after the last wait (while the credits file was being
        // written, which is never left half done) still says the run was interrupted.
        if (code == 0 && signals.pending() != 0) {
            code = exit_code_for_signal(signals.pending());
        }
        return record ? end_recording(*record, *line.record, code) : code;
    } catch (const std::exception& failure) {
        std::cerr << "tictactoe: " << failure.what() << "\n";
        // The keys that led up to it are the best report of it there is.
        return record ? end_recording(*record, *line.record, kFailedInside) : kFailedInside;
    }
}

}  // namespace platform
