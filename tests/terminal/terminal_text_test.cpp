/*
 * Runs TerminalText against real descriptors, put in the place of standard input and output, and
 * checks the keys it reads and the bytes it writes. Pipes and /dev/null cover input and output
 * that are no terminal. A pseudo-terminal covers the rest: the test types and looks at the master
 * end, while the code under test uses the slave. Tests that read keys from it do so in a forked
 * child with that terminal as its controlling one, so signals and exits stay out of the test
 * process. They wait for raw mode before typing, and for the child's end before comparing terminal
 * settings.
 */
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/system/quit_signals.h"
#include "platform/terminal/terminal_text.h"

namespace {

using platform::KeyStroke;
using platform::TerminalText;
using namespace std::chrono_literals;

// Puts `fd` in the place of the process's descriptor `target` until destroyed.
class Redirect {
public:
    // The old descriptor is duplicated in the initialisers, before dup2 closes `target` and puts
    // `fd` there. The caller still owns `fd` and closes it.
    Redirect(int fd, int target) : target_(target), saved_(dup(target)) { dup2(fd, target); }
    ~Redirect()
    {
        // This also closes the redirected copy, so a pipe's write end does not stay open through
        // `target`.
        dup2(saved_, target_);
        close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    int target_;
    int saved_;
};

// Collects what can be read until the descriptor is silent for 100 ms or at its end; gives an
// empty string when nothing was there.
std::string drain(int fd)
{
    std::string text;
    char buffer[256];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN) != 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(TerminalTextPipes, EachByteOfAPipeIsAKeyAndItsEndIsCtrlZ)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The length is given because the last of the seven bytes is a NUL, which would otherwise be
    // lost.
    const std::string typed("ab\x1b[A\r\0", 7);
    ASSERT_EQ(write(ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // With no writer left, the reader meets the end after the seventh byte instead of waiting.
    close(ends[1]);

    std::vector<int> codes;
    {
        Redirect input(ends[0], STDIN_FILENO);
        platform::QuitSignals signals;
        TerminalText text(signals);
        // Two reads beyond the seven bytes show that the end of input goes on giving 26.
        for (std::size_t k = 0; k < typed.size() + 2; ++k) {
            const KeyStroke key = text.read_key();
            codes.push_back(key.ascii);
            // No sequence is decoded from a pipe: Esc [ A comes as the three keys 27, '[' and 'A',
            // not as scan code 72.
            EXPECT_EQ(key.scan, 0);
        }
    }
    close(ends[0]);
    EXPECT_EQ(codes, (std::vector<int>{'a', 'b', 27, '[', 'A', 13, 0, 26, 26}));
}

TEST(TerminalTextPipes, AKeyTakesOneByteAndLeavesTheRest)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "xy", 2), 2);
    close(ends[1]);
    char rest = 0;
    {
        Redirect input(ends[0], STDIN_FILENO);
        platform::QuitSignals signals;
        TerminalText text(signals);
        EXPECT_EQ(text.read_key().ascii, 'x');
        // Reads past TerminalText, straight from the descriptor: the y is still there only if
        // read_key took no more than its one byte.
        EXPECT_EQ(read(STDIN_FILENO, &rest, 1), 1);
    }
    close(ends[0]);
    EXPECT_EQ(rest, 'y');
}

TEST(TerminalTextPipes, NoInputAtAllIsAKeyAtOnce)
{
    const int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    Redirect input(null, STDIN_FILENO);
    // Standard input keeps its own duplicate, so this descriptor can go at once.
    close(null);
    platform::QuitSignals signals;
    TerminalText text(signals);
    EXPECT_EQ(text.read_key().ascii, 26);
    EXPECT_EQ(text.read_key().ascii, 26);
}

TEST(TerminalTextPipes, IntoAPipeTheTextIsPlainAndClearingWritesNothing)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        Redirect output(ends[1], STDOUT_FILENO);
        platform::QuitSignals signals;
        TerminalText text(signals);
        text.clear();
        text.write("Graphics error: Graphics hardware not detected\n");
        text.clear();
        text.write("\nPress any key to halt:");
    }
    // The redirected copy is gone by now, so closing this last write end lets drain meet the end
    // of the pipe.
    close(ends[1]);
    EXPECT_EQ(drain(ends[0]), "Graphics error: Graphics hardware not detected\n\nPress any key to halt:");
    close(ends[0]);
}

// A pseudo-terminal: the master end is the person at the keyboard and the screen.
struct Pty {
    int master = -1;
    int slave = -1;

    bool open() { return openpty(&master, &slave, nullptr, nullptr, nullptr) == 0; }
    ~Pty()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }

    // Asks through the slave end; empty when the settings cannot be read.
    std::optional<termios> settings() const
    {
        termios now{};
        if (tcgetattr(slave, &now) != 0)
            return std::nullopt;
        return now;
    }

    // Waits until the terminal is (raw) or is not (!raw) in raw mode.
    bool await_raw(bool raw) const
    {
        // At least five seconds in all, in steps of 1 ms.
        for (int tries = 0; tries < 5000; ++tries) {
            const auto now = settings();
            // Raw means that echo and line editing are both off; one of them still on counts as
            // not raw.
            if (now && ((now->c_lflag & (ECHO | ICANON)) == 0) == raw)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
};

TEST(TerminalTextPty, ClearingATerminalHomesAndErasesIt)
{
    Pty pty;
    if (!pty.open())
        GTEST_SKIP() << "no pseudo-terminals here";
    {
        Redirect output(pty.slave, STDOUT_FILENO);
        platform::QuitSignals signals;
        TerminalText text(signals);
        text.clear();
        text.write("Graphics error\n");
    }
    // The CR is added by the terminal's own output processing, not by the text written.
    EXPECT_EQ(drain(pty.master), "\x1b[H\x1b[2JGraphics error\r\n");
}

// Runs `body` in a child process whose keyboard, screen and controlling terminal are
// the pseudo-terminal; the child's exit code is what `body` returns.
pid_t spawn_on(const Pty& pty, const std::function<int()>& body)
{
    const pid_t child = fork();
    // The parent leaves here, also with -1 when fork failed, so callers check for a positive
    // number.
    if (child != 0)
        return child;
    // Stays 99 when the terminal could not be made the controlling one.
    int code = 99;
    // Only a session leader without a controlling terminal can take one, so setsid comes first.
    if (setsid() >= 0 && ioctl(pty.slave, TIOCSCTTY, 0) == 0) {
        dup2(pty.slave, STDIN_FILENO);
        dup2(pty.slave, STDOUT_FILENO);
        close(pty.master);
        try {
            code = body();
        } catch (const platform::ProgramExit& exit) {
            // A run ended by this exception becomes an ordinary exit code, which the interruption
            // test compares.
            code = exit.code;
        } catch (...) {
            code = 98;
        }
    }
    // Ends without the exit handlers and stream buffers copied from the test process.
    _exit(code);
}

// The child's exit code, or -1 when it did not end in time (it is killed then).
int await_exit(pid_t child)
{
    for (int tries = 0; tries < 5000; ++tries) {
        int status = 0;
        // Death by a signal gives 1000 and more, so being killed by SIGTERM (1015) is not taken
        // for an exit with 143.
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        std::this_thread::sleep_for(1ms);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

struct TypedKey {
    std::string bytes;
    int ascii;
    int scan;
};

TEST(TerminalTextPty, KeysAreReadRawWithoutEchoAndTheTerminalIsRestored)
{
    Pty pty;
    if (!pty.open())
        GTEST_SKIP() << "no pseudo-terminals here";
    const auto before = pty.settings();
    ASSERT_TRUE(before);
    // If echo were off from the start, the checks for silence and for restored settings would
    // prove nothing.
    ASSERT_NE(before->c_lflag & ECHO, 0u);

    const std::vector<TypedKey> keys = {
        {"a", 'a', 0},      {"\r", 13, 0},   {"\x7f", 8, 0},   {"\x1b[A", 0, 72},    {"\x1bOP", 0, 59},
        {"\x1b[6~", 0, 81}, {"\x1b", 27, 0}, {"\x1bx", 0, 45}, {"\xc3\xa9", '?', 0},
    };
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    const pid_t child = spawn_on(pty, [&] {
        platform::QuitSignals signals;
        TerminalText text(signals);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const KeyStroke key = text.read_key();
            // Each key goes back as two bytes, ASCII code then scan code.
            const unsigned char codes[2] = {key.ascii, key.scan};
            if (write(results[1], codes, 2) != 2)
                return 97;
        }
        return 0;
    });
    ASSERT_GT(child, 0);
    // Leaves the child as the only writer: if it dies, the read below gets 0 bytes and fails at
    // once.
    close(results[1]);

    for (const TypedKey& typed : keys) {
        SCOPED_TRACE(testing::PrintToString(typed.bytes));
        // Bytes typed before raw mode would be echoed and held back until a line end.
        ASSERT_TRUE(pty.await_raw(true));
        ASSERT_EQ(write(pty.master, typed.bytes.data(), typed.bytes.size()), static_cast<ssize_t>(typed.bytes.size()));
        unsigned char codes[2] = {};
        // The next key is typed only after this answer, so nothing follows the lone Esc that could
        // turn it into a sequence.
        pollfd ready{results[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 5000), 1);
        ASSERT_EQ(read(results[0], codes, 2), 2);
        EXPECT_EQ(codes[0], typed.ascii);
        EXPECT_EQ(codes[1], typed.scan);
    }
    close(results[0]);
    EXPECT_EQ(await_exit(child), 0);

    const auto after = pty.settings();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->c_lflag, before->c_lflag);
    EXPECT_EQ(after->c_iflag, before->c_iflag);
    EXPECT_EQ(drain(pty.master), "");  // nothing typed was echoed
}

// `code` is 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM (15).
struct Interruption {
    const char* what;
    std::function<void(const Pty&, pid_t)> deliver;
    int code;
};

TEST(TerminalTextPty, AnInterruptedKeyWaitRestoresTheTerminalAndEndsTheRun)
{
    const Interruption cases[] = {
        {"Ctrl-C", [](const Pty& pty, pid_t) { (void)!write(pty.master, "\x03", 1); }, 130},
        {"Ctrl-\\", [](const Pty& pty, pid_t) { (void)!write(pty.master, "\x1c", 1); }, 131},
        {"SIGTERM", [](const Pty&, pid_t child) { kill(child, SIGTERM); }, 143},
        {"SIGHUP", [](const Pty&, pid_t child) { kill(child, SIGHUP); }, 129},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.what);
        Pty pty;
        if (!pty.open())
            GTEST_SKIP() << "no pseudo-terminals here";
        const auto before = pty.settings();
        ASSERT_TRUE(before);
        const pid_t child = spawn_on(pty, [] {
            platform::QuitSignals signals;
            TerminalText text(signals);
            text.read_key();
            return 0;  // a key: not what this test sends
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(pty.await_raw(true));
        c.deliver(pty, child);
        EXPECT_EQ(await_exit(child), c.code);
        const auto after = pty.settings();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->c_lflag, before->c_lflag);
    }
}

TEST(TerminalTextPty, CtrlZsHandlerAndTheSignalMaskAreGivenBackAfterAKey)
{
    Pty pty;
    if (!pty.open())
        GTEST_SKIP() << "no pseudo-terminals here";
    const pid_t child = spawn_on(pty, [] {
        // The handler is a plain function and can capture nothing, so the flag is static, of the
        // type a handler may write.
        static volatile sig_atomic_t seen = 0;
        struct sigaction own {};
        own.sa_handler = [](int) { seen = 1; };
        sigemptyset(&own.sa_mask);
        // Installed before TerminalText exists, so this is the handler that must be back after the
        // key.
        sigaction(SIGTSTP, &own, nullptr);
        sigset_t before;
        pthread_sigmask(SIG_SETMASK, nullptr, &before);
        platform::QuitSignals signals;
        TerminalText text(signals);
        if (text.read_key().ascii != 'k')
            return 1;
        sigset_t after;
        pthread_sigmask(SIG_SETMASK, nullptr, &after);
        // Checked while `text` still lives: the mask has to be back once read_key returns, not
        // just at destruction.
        if (sigismember(&after, SIGTSTP) != sigismember(&before, SIGTSTP))
            return 3;
        // An unblocked signal raised here is handled before raise returns. Were the default action
        // in force, the child would stop and await_exit would give -1.
        raise(SIGTSTP);
        return seen == 1 ? 0 : 2;
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(pty.await_raw(true));
    ASSERT_EQ(write(pty.master, "k", 1), 1);
    EXPECT_EQ(await_exit(child), 0);
}

}  // namespace
