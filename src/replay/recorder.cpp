#include "replay/recorder.h"

#include <cstdio>

#include "match/board.h"
#include "platform/images/png_file.h"
#include "replay/video_sink.h"

namespace replay {

void ReplayHost::present(const platform::Framebuffer& frame, const platform::FrameChanges& changes)
{
    HeadlessHost::present(frame, changes);
    if (animator_)
        animator_->presented(frame, this->now());
    if (video_)
        video_->presented(frame, this->now());
}

void ReplayHost::tone(unsigned hz)
{
    HeadlessHost::tone(hz);
    log_.tone(ms(), hz);
    if (video_)
        video_->tone(hz, now());
}

void ReplayHost::silence()
{
    HeadlessHost::silence();
    log_.silence(ms());
    if (video_)
        video_->silence(now());
}

Recorder::Recorder(const Options& options, ReplayHost& host, platform::Machine& machine, EventLog& log)
    : options_(options), host_(host), machine_(machine), log_(log)
{
    machine_.on_wait = [this](platform::WaitKind kind) { at_wait_point(kind); };
    if (!options_.shot_at_ms.empty() || options_.shot_every_ms != 0) {
        host_.keep_presented_frames(true);
        host_.on_time_passed = [this](platform::Micros, platform::Micros to) { time_passed(to); };
    }
    machine_.kernel().on_text = [this](const platform::TextDrawn& drawn) { log_.text(host_.ms(), drawn); };
}

Recorder::~Recorder()
{
    machine_.on_wait = nullptr;
    machine_.kernel().on_text = nullptr;
    host_.on_time_passed = nullptr;
}

void Recorder::at_wait_point(platform::WaitKind kind)
{
    check_board();
    if (kind == platform::WaitKind::key_read) {
        log_.key_wait(host_.ms());
        ++key_reads_;
        char name[16];
        std::snprintf(name, sizeof name, "%03zu", key_reads_);
        if (options_.shots)
            snapshot(name);
    }
}

// The moments up to `to` (exclusive) have passed: the screen shown at each is the one
// shown now, since the machine shows a screen only as a wait begins and within it.
void Recorder::time_passed(platform::Micros to)
{
    const auto passed = [to](std::int64_t ms) { return ms * 1000 < to; };
    while (next_shot_at_ < options_.shot_at_ms.size() && passed(options_.shot_at_ms[next_shot_at_])) {
        snapshot_shown("at-" + std::to_string(options_.shot_at_ms[next_shot_at_]));
        ++next_shot_at_;
    }
    while (options_.shot_every_ms != 0 && passed(next_shot_every_)) {
        char name[32];
        std::snprintf(name, sizeof name, "%06lld", static_cast<long long>(next_shot_every_));
        snapshot_shown(name);
        next_shot_every_ += options_.shot_every_ms;
    }
}

// The board holds zeros until the match sets it up; from then on every cell holds a
// mark or EmptyCell. (When the computer opens, its first O is already down at the
// first wait point after that, so the empty board is not always seen.)
void Recorder::check_board()
{
    std::string cells;
    bool set_up = true;
    for (const auto& line : game)
        for (const std::int16_t cell : line) {
            set_up = set_up && (cell == EmptyCell || cell == UserMark || cell == ComputerMark);
            cells += cell == UserMark ? 'X' : cell == ComputerMark ? 'O' : cell == EmptyCell ? '-' : '?';
        }
    board_set_up_ = board_set_up_ || set_up;
    if (!board_set_up_ || cells == last_board_)
        return;
    log_.board(host_.ms(), cells);
    last_board_ = cells;
}

void Recorder::snapshot(const std::string& name)
{
    platform::write_png(machine_.kernel().framebuffer(), *options_.shots / (name + ".png"));
}

// Nothing shown (text mode): no picture.
void Recorder::snapshot_shown(const std::string& name)
{
    if (const platform::Framebuffer* shown = host_.presented())
        platform::write_png(*shown, *options_.shots / (name + ".png"));
}

void Recorder::finish()
{
    if (options_.shots)
        snapshot("final");
    if (machine_.mode() == platform::ScreenMode::text)
        log_.screen(host_.ms(), host_.text().lines());
}

}  // namespace replay
