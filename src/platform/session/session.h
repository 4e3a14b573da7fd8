#pragma once

#include <memory>
#include <optional>

#include "platform/host.h"
#include "platform/machine/machine.h"
#include "platform/narration.h"
#include "platform/session/run_plan.h"

namespace platform {

// One run of the program on a host, from its plan: the drives mapped, the machine and
// its clock (live, recording or playback), and the narrator, which starts with the run,
// after every watcher the program's tools set on the machine. Every program (the game in
// a window, in a page, the replay) assembles its run here; what is its own (a window's
// settings, a page's downloads, a replay's pictures) it adds around.
class Session {
public:
    Session(Host& host, RunPlan plan);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine& machine() { return machine_; }
    // The narrator while run() runs; null before and after, and in a run not narrated.
    Narration* narration() { return narration_.get(); }

    // Runs `program` to its end and returns its exit code (see exit_codes.h): the
    // program's, or a pending quit signal's when the program returned 0. A run that
    // completes is told to the narrator with the credits file's place.
    int run(void (*program)());

    // Where a playback's recording ran out of keys (on its time line, in microseconds):
    // the run ended waiting for one. Nothing otherwise.
    std::optional<Micros> ran_out_at();

private:
    RunPlan plan_;
    Machine machine_;
    std::unique_ptr<Narration> narration_;
};

}  // namespace platform
