// The wait trace that the benchmarks read: one line per wait point, on the host's clock,
// and nothing at all when it is not asked for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/console.h"
#include "platform/machine/machine.h"
#include "platform/stdlib.h"
#include "platform/headless/headless_host.h"

namespace {

namespace fs = std::filesystem;

class WaitTrace : public ::testing::Test {
protected:
    // A name of each test's own: ctest runs the cases as processes side by side.
    fs::path path = fs::path(::testing::TempDir()) /
        ("wait_trace_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(getpid()) + ".txt");

    void SetUp() override { fs::remove(path); }
    void TearDown() override
    {
        unsetenv("TICTACTOE_TRACE_WAITS");
        fs::remove(path);
    }

    std::string trace()
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(WaitTrace, WritesEveryWaitPointAtItsMomentOnTheHostsClock)
{
    setenv("TICTACTOE_TRACE_WAITS", path.c_str(), 1);
    platform::HeadlessHost host;
    platform::Machine machine(host);
    host.add_key({'a', 0}, 1'500'000);

    delay(5);
    delay(1000);
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(getch(), 'a');
    dos::time(nullptr);
    dos::await_clock_change();

    EXPECT_EQ(trace(),
              "0 delay 5\n"
              "5000 delay 1000\n"
              "1005000 kbhit\n"
              "1005000 getch\n"
              "1500000 clock\n");
}

TEST_F(WaitTrace, IsOffUnlessAsked)
{
    platform::HeadlessHost host;
    platform::Machine machine(host);
    delay(5);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(WaitTrace, AnUnwritablePlaceLeavesTheProgramRunning)
{
    setenv("TICTACTOE_TRACE_WAITS", (path / "no such folder" / "trace").c_str(), 1);
    platform::HeadlessHost host;
    platform::Machine machine(host);
    delay(5);
    EXPECT_EQ(host.now(), 5000);
}

}  // namespace
