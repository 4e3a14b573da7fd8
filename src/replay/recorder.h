#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine/machine.h"
#include "platform/headless/headless_host.h"
#include "replay/animator.h"
#include "replay/event_log.h"
#include "replay/options.h"

namespace replay {

class VideoSink;

// A headless host whose speaker is heard in the event log, and whose screens (and
// sound) go into an animation or a video when one is asked for.
class ReplayHost : public platform::HeadlessHost {
public:
    explicit ReplayHost(EventLog& log) : log_(log) {}

    void present(const platform::Framebuffer& frame, const platform::FrameChanges& changes) override;
    void tone(unsigned hz) override;
    void silence() override;

    std::int64_t ms() { return now() / 1000; }
    void animate(Animator* animator) { animator_ = animator; }
    void film(VideoSink* video) { video_ = video; }

private:
    EventLog& log_;
    Animator* animator_ = nullptr;
    VideoSink* video_ = nullptr;
};

// Watches the run at its wait points: logs the board when it has changed and the
// start of every key read, and writes the snapshots asked for: the framebuffer at each
// key read, and the screen as shown at the moments asked for (as time passes over
// them). A snapshot that cannot be written throws std::runtime_error, which ends the
// replay.
class Recorder {
public:
    Recorder(const Options& options, ReplayHost& host, platform::Machine& machine, EventLog& log);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The run is over: final.png, and the text screen when the run ends in text mode.
    void finish();

private:
    void at_wait_point(platform::WaitKind kind);
    void time_passed(platform::Micros to);
    void check_board();
    void snapshot(const std::string& name);
    void snapshot_shown(const std::string& name);

    const Options& options_;
    ReplayHost& host_;
    platform::Machine& machine_;
    EventLog& log_;
    bool board_set_up_ = false;
    std::optional<std::string> last_board_;
    std::size_t key_reads_ = 0;
    std::size_t next_shot_at_ = 0;
    std::int64_t next_shot_every_ = 0;  // ms
};

}  // namespace replay
