// delay() on the real machine: the SDL host with its window open, as the game has it.
// Times each of a run of delay(1000) and a run of delay(5), back to back as the game
// calls them, and prints one line a delay: "<milliseconds asked> <microseconds taken>".
// Usage: tictactoe-bench-delay [count of delay(1000)] [count of delay(5)]

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "platform/console.h"
#include "platform/machine/machine.h"
#include "platform/graphics.h"
#include "platform/system/quit_signals.h"
#include "platform/sdl/sdl_host.h"

namespace {

int long_delays = 10;
int short_delays = 1000;
struct Timed {
    unsigned asked;
    std::chrono::microseconds taken;
};
std::vector<Timed> timings;
bool graphics_failed = false;

void time_delays(unsigned milliseconds, int count)
{
    using clock = std::chrono::steady_clock;
    for (int n = 0; n < count; ++n) {
        const auto start = clock::now();
        delay(milliseconds);
        timings.push_back({milliseconds, std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start)});
    }
}

void program()
{
    std::int16_t driver = DETECT;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        graphics_failed = true;
        return;
    }
    time_delays(1000, long_delays);
    time_delays(5, short_delays);
    closegraph();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1)
        long_delays = std::atoi(argv[1]);
    if (argc > 2)
        short_delays = std::atoi(argv[2]);
    int code = 0;
    {
        platform::QuitSignals signals;
        platform::sdl::SdlHost host(signals);
        platform::Machine machine(host);
        code = machine.run(program);
    }
    if (graphics_failed) {
        std::cerr << "tictactoe-bench-delay: no display to open a window on\n";
        return 1;
    }
    for (const Timed& timed : timings)
        std::cout << timed.asked << ' ' << timed.taken.count() << '\n';
    return code;
}
