// The run() of tictactoe-replay: the whole program on the headless host, driven by a
// key script, with its account on standard output.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/dos/paths.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/narration.h"
#include "platform/session/session.h"
#include "platform/program.h"
#include "platform/system/quit_signals.h"
#include "platform/system/standard_streams.h"
#include "replay/clashes.h"
#include "replay/drive_root.h"
#include "replay/event_log.h"
#include "replay/log_output.h"
#include "replay/options.h"
#include "replay/check.h"
#include "replay/recorder.h"
#include "replay/video_sink.h"
#include "version.h"

namespace {

using platform::kUsageExit;

// Returns the exit code so that a caller can report and leave in one statement.
int complain(const std::string& what)
{
    std::cerr << "tictactoe-replay: " << what << '\n';
    return kUsageExit;
}

// Said without making a string of it, for want of memory.
int out_of_memory()
{
    std::cerr << "tictactoe-replay: memory ran out\n";
    return kUsageExit;
}

// A replay asked to quit (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT) ends at the program's next
// wait, as the game does, so that what it made is tidied up on the way out: its
// temporary folder removed or named, an animation or picture half made left unmade.
class QuittingHost final : public replay::ReplayHost {
public:
    QuittingHost(replay::EventLog& log, const platform::QuitSignals& signals) : ReplayHost(log), signals_(signals) {}

    void poll_events(platform::Micros deadline, platform::Wake wake, platform::KeySink& keys) override
    {
        if (const int signal = signals_.pending())
            throw platform::ProgramExit{platform::exit_code_for_signal(signal)};
        ReplayHost::poll_events(deadline, wake, keys);
    }

private:
    const platform::QuitSignals& signals_;
};

// The log is what a replay is for: one that could not be written all (a full disk, a
// closed output) fails the replay, whatever the program's own exit code. The help, the
// version and the check's line fail the same way, each under its own name.
int log_written(std::ostream& log, const replay::LogOutput& output, int code, const char* what = "the log")
{
    log.flush();
    if (output.error() != 0)
        return complain(std::string("cannot write ") + what + ": " + std::strerror(output.error()));
    return code;
}

int replay_run(const replay::Options& options, void (*program)())
{
    replay::LogOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    replay::EventLog log(out);
    const platform::QuitSignals signals;
    QuittingHost host(log, signals);
    host.set_start_time(options.start_time);
    host.set_display_result(options.no_display ? platform::kNoDisplay : 0);
    host.add_keys(options.keys);
    host.set_refresh_interval(1'000'000 / options.refresh_hz);

    int code = 0;
    std::unique_ptr<replay::Animator> animator;
    if (options.animation) {
        try {
            animator = std::make_unique<replay::Animator>(
                *options.animation, options.animate_from_ms * 1000,
                options.animate_to_ms ? std::optional<platform::Micros>(*options.animate_to_ms * 1000) : std::nullopt);
        } catch (const std::exception& error) {
            return complain(error.what());
        }
        host.animate(animator.get());
    }
    std::unique_ptr<replay::VideoSink> video;
    if (options.video) {
        try {
            video = replay::open_video(
                *options.video, options.video_from_ms * 1000,
                options.video_to_ms ? std::optional<platform::Micros>(*options.video_to_ms * 1000) : std::nullopt,
                static_cast<int>(options.video_scale), signals.ready_fd());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& error) {
            return complain(error.what());
        }
        host.film(video.get());
    }
    {
        platform::RunPlan plan;
        plan.drives = dos::drives();
        plan.pending_signal = [&signals] { return signals.pending(); };
        plan.say = [&log, &host](const platform::Sentence& said) { log.say(host.ms(), said); };
        platform::Session session(host, std::move(plan));
        platform::Machine& machine = session.machine();
        machine.kernel().set_stroked_fonts_missing(options.no_fonts);
        replay::Recorder recorder(options, host, machine, log);
        try {
            code = session.run(program);
            if (host.keys_exhausted())
                std::cerr << "tictactoe-replay: the program waited for a key at " << host.ms()
                          << " ms and no key was left to come\n";
            if (signals.pending() == 0) {
                recorder.finish();
                if (animator)
                    animator->finish(host.now());
                if (video)
                    video->finish(host.now());
            }
        } catch (const std::bad_alloc&) {
            code = out_of_memory();
        } catch (const std::exception& error) {
            code = complain(error.what());
        }
    }
    // A signal after the last wait (while the credits file or the outputs were written,
    // which are never left half done) still says the run was interrupted, whatever the
    // run's own end was: the keys running out, a failure on the way out.
    if (signals.pending() != 0)
        code = platform::exit_code_for_signal(signals.pending());
    log.exit(host.ms(), code);
    return log_written(out, output, code);
}

int replay_tool(int argc, char* argv[], void (*program)())
{
    replay::Options options;
    try {
        options = replay::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        complain(error.what());
        std::cerr << "Try 'tictactoe-replay --help'.\n";
        return kUsageExit;
    }
    if (options.help) {
        replay::LogOutput output(STDOUT_FILENO);
        std::ostream out(&output);
        out << replay::usage();
        return log_written(out, output, 0, "the help");
    }
    if (options.version) {
        replay::LogOutput output(STDOUT_FILENO);
        std::ostream out(&output);
        out << "tictactoe-replay " << kTicTacToeVersion << "\n";
        return log_written(out, output, 0, "the version");
    }
    if (options.check) {
        replay::LogOutput output(STDOUT_FILENO);
        std::ostream out(&output);
        const int code = replay::check_recording(*options.check, out, std::cerr, program);
        return log_written(out, output, code, "the check's result");
    }
    try {
        replay::load_keys_file(options);
        if (options.root)
            dos::drives() = {std::filesystem::absolute(*options.root),
                             std::filesystem::absolute(*options.root) / "Desktop"};
        replay::refuse_clashes(options);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        return complain(error.what());
    }
    if (options.shots) {
        std::error_code error;
        std::filesystem::create_directories(*options.shots, error);
        if (error)
            return complain(options.shots->string() + ": " + error.message());
    }
    std::optional<replay::DriveRoot> root;
    try {
        root.emplace(options.root);
    } catch (const std::filesystem::filesystem_error& error) {
        return complain(error.path1().string() + ": " + error.code().message());
    } catch (const std::runtime_error& error) {
        return complain(error.what());
    }
    dos::drives() = {root->path(), root->desktop()};
    const int code = replay_run(options, program);
    if (const auto kept = root->kept_temporary())
        std::cerr << "tictactoe-replay: no --root given: the program's files are in " << kept->string() << '\n';
    return code;
}

}  // namespace

namespace platform {

int run(int argc, char* argv[], void (*program)())
{
    // Checked before anything is opened, which would take the closed output's number.
    if (!standard_stream_open(STDOUT_FILENO))
        return complain(std::string("cannot write the log: ") + std::strerror(EBADF));
    open_closed_standard_streams();
    // A log whose reader went away (a pipe into head) is a log that could not be
    // written, reported as any other, not a death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return replay_tool(argc, argv, program);
    } catch (const std::bad_alloc&) {
        return out_of_memory();
    } catch (const std::system_error& error) {
        // A thread the system has no room for (the signal watcher's) is memory too.
        if (error.code() != std::errc::resource_unavailable_try_again && error.code() != std::errc::not_enough_memory)
            throw;
        return out_of_memory();
    }
}

}  // namespace platform
