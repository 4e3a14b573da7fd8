#include "platform/system/quit_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace platform {

namespace {

constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t g_pending = 0;
std::atomic<int> g_pipe_write{-1};
std::array<struct sigaction, kSignals.size()> g_previous{};
std::array<bool, kSignals.size()> g_caught{};

extern "C" void on_quit_signal(int number)
{
    if (g_pending == number) {
        // Asked twice: the program is not getting to its next wait, so stop it now.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    const int saved_errno = errno;
    g_pending = number;
    if (const int fd = g_pipe_write.load(); fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = saved_errno;
}

}  // namespace

QuitSignals::QuitSignals()
{
    if (pipe2(pipe_, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    if (pipe2(ready_, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        close(pipe_[0]);
        close(pipe_[1]);
        throw std::system_error(error, std::generic_category(), "pipe");
    }
    fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    g_pending = 0;
    g_pipe_write = pipe_[1];

    // The watcher must never take a signal itself, so that they reach the thread that
    // runs the game and interrupt what it is doing there.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    watcher_ = std::thread([this] { watch(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns, and the run goes on to quit
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // A signal the program was started with ignored (nohup) stays ignored.
        g_caught[i] = sigaction(kSignals[i], nullptr, &g_previous[i]) == 0 && g_previous[i].sa_handler != SIG_IGN &&
            sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (g_caught[i]) {
            sigaction(kSignals[i], &g_previous[i], nullptr);
        }
    }
    g_pipe_write = -1;
    const unsigned char stop = 0;
    while (write(pipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
    for (const int fd : {pipe_[0], pipe_[1], ready_[0], ready_[1]}) {
        close(fd);
    }
}

int QuitSignals::pending() const { return g_pending; }

void QuitSignals::set_wake(std::function<void()> wake)
{
    const std::lock_guard lock(wake_mutex_);
    wake_ = std::move(wake);
}

void QuitSignals::watch()
{
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = read(pipe_[0], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || byte == 0) {
            return;
        }
        // One byte that nobody reads keeps ready_fd() readable from now on.
        [[maybe_unused]] const ssize_t noted = write(ready_[1], &byte, 1);
        const std::lock_guard lock(wake_mutex_);
        if (wake_) {
            wake_();
        }
    }
}

}  // namespace platform
