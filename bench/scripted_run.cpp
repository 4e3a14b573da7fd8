#include "bench/scripted_run.h"

#include <time.h>

#include <array>
#include <cstdint>

#include "main/initial_graph.h"
#include "main/tic_tac_toe.h"
#include "match/board.h"
#include "platform/machine/machine.h"
#include "platform/dos/paths.h"
#include "platform/dos/stdio.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "screens/credit_screen.h"
#include "screens/front_page.h"

namespace bench {

namespace {

// Every cell in reading order: whatever the computer took, the user's entries find the
// first free cell, and nine of them are always enough for a match.
constexpr std::array<char, 18> kMoves = {'0', '0', '0', '1', '0', '2', '1', '0', '1',
                                         '1', '1', '2', '2', '0', '2', '1', '2', '2'};
constexpr long kStepsPerCycle = 8L * 102;

void title_program()
{
    InitialGraph();
    ShowFrontPage();
}

void credits_program()
{
    InitialGraph();
    MyCredit();
}

// The program's globals as a fresh process has them: every run starts a new match.
void reset_globals()
{
    for (auto& cells : game)
        for (auto& cell : cells)
            cell = 0;
    row = col = p = 0;
    ComputerChance = UserChance = 0;
    i = j = 0;
}

// Decides the keys as the program asks for them and notes the landmarks.
class Player {
public:
    Player(platform::Machine& machine, const Script& script, RunTimes& times)
        : machine_(machine), script_(script), times_(times)
    {}

    void operator()(platform::WaitKind kind)
    {
        using platform::WaitKind;
        switch (kind) {
        case WaitKind::delay: ++delays_; break;
        case WaitKind::key_poll:
            if (!title_done_)
                title_poll();
            else
                credits_poll();
            break;
        case WaitKind::key_read:
            if (!title_done_) {
                title_done_ = true;  // the title's own read of the key that ended it
                break;
            }
            if (machine_.keyboard().empty())
                type(next_move_ < kMoves.size() ? kMoves[next_move_++] : ' ');
            break;
        case WaitKind::clock_change: break;
        }
    }

    void skip_title() { title_done_ = true; }

private:
    void type(char key) { machine_.keyboard().push({static_cast<std::uint8_t>(key), 0}); }

    // The title polls before its first cycle and after every sweep but the last; the
    // animation's delays are all those after the one-second pause.
    void title_poll()
    {
        if (times_.title_animation_start.count() == 0)
            times_.title_animation_start = thread_cpu_time();
        const long steps = delays_ - 1;
        if (steps >= script_.title_cycles * kStepsPerCycle && machine_.keyboard().empty()) {
            times_.title_animation_end = thread_cpu_time();
            times_.title_steps = steps;
            type('x');
        }
    }

    // The rain polls once before every frame.
    void credits_poll()
    {
        if (++credit_polls_ == 1)
            times_.rain_start = thread_cpu_time();
        if (credit_polls_ > script_.rain_frames && machine_.keyboard().empty()) {
            times_.rain_end = thread_cpu_time();
            times_.rain_frames = credit_polls_ - 1;
            type('x');
        }
    }

    platform::Machine& machine_;
    const Script& script_;
    RunTimes& times_;
    long delays_ = 0;
    long credit_polls_ = 0;
    bool title_done_ = false;
    std::size_t next_move_ = 0;
};

}  // namespace

std::chrono::nanoseconds thread_cpu_time()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

RunTimes scripted_run(Part part, const Script& script, const std::filesystem::path& folder)
{
    RunTimes times;
    times.start = thread_cpu_time();
    reset_globals();
    dos::reset_streams();
    std::filesystem::create_directories(folder / "e");
    std::filesystem::create_directories(folder / "desktop");
    dos::drives() = dos::Drives{folder / "e", folder / "desktop"};
    {
        platform::HeadlessHost host;
        platform::Machine machine(host);
        // The keys are typed straight into the keyboard buffer as the program asks. The
        // headless host ends a run that polls with no key left to come; this one never
        // comes, it only keeps the polls going.
        host.add_key({' ', 0}, platform::kForever / 2);
        Player player(machine, script, times);
        if (part == Part::credits)
            player.skip_title();
        machine.on_wait = std::ref(player);
        void (*program)() = part == Part::whole_program ? TicTacToe
            : part == Part::title                       ? title_program
                                                        : credits_program;
        times.exit_code = machine.run(program);
    }
    times.end = thread_cpu_time();
    return times;
}

}  // namespace bench
