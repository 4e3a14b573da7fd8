// The one owner of the quit signals: what it notes, how a wait learns of it, and the
// handlers it gives back.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/system/quit_signals.h"

namespace {

using platform::QuitSignals;
using namespace std::chrono_literals;

// Runs `body` in a child process and returns its exit status, or -signal when a
// signal ended it; signals are the process's business, so each case gets its own.
int in_child(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

bool readable(int fd, int timeout_ms)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, timeout_ms) == 1 && (watched.revents & POLLIN) != 0;
}

TEST(QuitSignals, EachSignalIsNotedMakesTheDescriptorReadableAndWakes)
{
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(in_child([number] {
                      QuitSignals signals;
                      std::atomic<int> woken{0};
                      signals.set_wake([&woken] { ++woken; });
                      if (signals.pending() != 0 || readable(signals.ready_fd(), 0))
                          return 1;
                      raise(number);
                      if (signals.pending() != number)
                          return 2;
                      // It stays readable: every wait after the signal sees it too.
                      if (!readable(signals.ready_fd(), 2000) || !readable(signals.ready_fd(), 0))
                          return 3;
                      for (int k = 0; k < 200 && woken == 0; ++k)
                          std::this_thread::sleep_for(10ms);
                      return woken == 1 ? 0 : 4;
                  }),
                  0);
    }
    EXPECT_EQ(platform::exit_code_for_signal(SIGTERM), 143);
}

TEST(QuitSignals, ASecondSignalOfTheSameKindEndsTheProcess)
{
    EXPECT_EQ(in_child([] {
                  QuitSignals signals;
                  raise(SIGTERM);
                  raise(SIGTERM);
                  return 0;
              }),
              -SIGTERM);
}

TEST(QuitSignals, TheHandlersFoundAreGivenBackAndIgnoredSignalsStayIgnored)
{
    EXPECT_EQ(in_child([] {
                  static volatile sig_atomic_t seen = 0;
                  struct sigaction own {};
                  own.sa_handler = [](int) { seen = 1; };
                  sigemptyset(&own.sa_mask);
                  sigaction(SIGTERM, &own, nullptr);
                  signal(SIGHUP, SIG_IGN);
                  {
                      QuitSignals signals;
                      raise(SIGHUP);
                      if (signals.pending() != 0)
                          return 1;  // nohup's SIGHUP is not a request to quit
                  }
                  raise(SIGTERM);
                  return seen == 1 ? 0 : 2;
              }),
              0);
}

}  // namespace
