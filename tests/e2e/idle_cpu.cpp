// Measures the processor time the real game takes while it waits: at the move prompt
// (a blocking key read) and, for comparison, during the title's ring animation. Not a
// test: run it by hand, e.g. build/release/tests/e2e/e2e_idle_cpu [seconds].

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "support/game.h"
#include "support/match_player.h"
#include "support/reference.h"
#include "support/x_session.h"

namespace {

int seconds_to_measure = 10;

// User plus system time of a process, in clock ticks.
long cpu_ticks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int k = 3; fields >> field; ++k) {
        if (k == 14) {
            utime = std::stol(field);
        } else if (k == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

double share_of_a_core(pid_t pid)
{
    const long before = cpu_ticks(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds_to_measure));
    const long after = cpu_ticks(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
}

TEST(IdleCpu, WhileTheGameWaits)
{
    e2e::XSession x;
    ASSERT_FALSE(x.display().empty());
    e2e::Game game(x);
    ASSERT_TRUE(game.show());
    ASSERT_TRUE(game.wait_for("the title", [](const e2e::Screen& s) {
        return s.count(14, {190, 355, 480, 385}) > 100;
    }));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the rings are running
    const double animation = share_of_a_core(game.process().pid());
    game.keys({"space"});
    e2e::MatchPlayer player(game);
    ASSERT_TRUE(player.await_turn());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double prompt = share_of_a_core(game.process().pid());
    std::cout << "title animation: " << animation << " % of a core\n"
              << "waiting at the move prompt: " << prompt << " % of a core (over " << seconds_to_measure << " s)\n";
}

}  // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        seconds_to_measure = std::max(1, std::atoi(argv[1]));
    }
    return RUN_ALL_TESTS();
}
