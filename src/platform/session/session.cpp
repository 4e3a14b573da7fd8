#include "platform/session/session.h"

#include <utility>

#include "platform/program.h"

namespace platform {

Session::Session(Host& host, RunPlan plan) : plan_(std::move(plan)), machine_(host)
{
    dos::drives() = plan_.drives;
    switch (plan_.clock) {
    case ClockKind::live: break;
    case ClockKind::recording: machine_.scheduler().record(plan_.start_time, plan_.keep); break;
    case ClockKind::playback: machine_.scheduler().play(plan_.start_time, std::move(plan_.playback)); break;
    }
}

Session::~Session() = default;

int Session::run(void (*program)())
{
    if (plan_.say)
        narration_ = narrate(machine_, plan_.say);
    int code = kCompletedExit;
    try {
        code = machine_.run(program);
    } catch (...) {
        // The narrator's watches end before those of the tools set up before it.
        narration_.reset();
        throw;
    }
    // A signal that came after the last wait (while the credits file was being written,
    // which is never left half done) still says the run was interrupted.
    const int signal = plan_.pending_signal ? plan_.pending_signal() : 0;
    if (code == kCompletedExit && signal != 0)
        code = exit_code_for_signal(signal);
    if (narration_ && code == kCompletedExit)
        narration_->finished(plan_.credits_place.empty() ? dos::to_host_path(kProgramFiles[0]).string()
                                                         : plan_.credits_place);
    narration_.reset();
    return code;
}

std::optional<Micros> Session::ran_out_at()
{
    if (!machine_.scheduler().ran_out())
        return std::nullopt;
    return machine_.scheduler().moment();
}

}  // namespace platform
