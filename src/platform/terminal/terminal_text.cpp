#include "platform/terminal/terminal_text.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include "platform/program.h"
#include "platform/input/key_decoder.h"

namespace platform {

namespace {

// How long the rest of an escape sequence may take to follow its Esc; a terminal sends
// a whole sequence at once, a person cannot type Esc and a second key this fast.
constexpr int kSequenceWaitMs = 50;

constexpr KeyStroke kEndOfInput{26, 0};

// Puts the terminal into raw mode (no line editing, no echo, Enter as CR) and back.
// Ctrl-C and Ctrl-Z keep their meaning: they raise their signals as usual.
class RawMode {
public:
    explicit RawMode(int fd) : fd_(fd), active_(::tcgetattr(fd, &saved_) == 0) { enter(); }
    ~RawMode() { leave(); }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    void enter() const
    {
        if (!active_)
            return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        set(raw);
    }

    void leave() const
    {
        if (active_)
            set(saved_);
    }

private:
    void set(const termios& settings) const
    {
        // TCSANOW: keys typed ahead stay in the buffer, as on a PC.
        while (::tcsetattr(fd_, TCSANOW, &settings) != 0 && errno == EINTR) {
        }
    }

    int fd_;
    termios saved_{};
    bool active_;
};

// Ctrl-Z for the length of one raw-mode key wait: the terminal is put right while the
// program is stopped, and raw mode taken back when it continues. SIGTSTP is held back
// except inside the wait itself (ppoll), so one that arrives is never missed between a
// look at the flag and the sleep.
volatile std::sig_atomic_t stop_requested = 0;

extern "C" void note_stop(int) { stop_requested = 1; }

class StopCatch {
public:
    StopCatch()
    {
        stop_requested = 0;
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTSTP);
        ::pthread_sigmask(SIG_BLOCK, &stop, &old_mask_);
        wait_mask_ = old_mask_;
        sigdelset(&wait_mask_, SIGTSTP);
        // A program started with Ctrl-Z ignored leaves it ignored.
        caught_ = ::sigaction(SIGTSTP, nullptr, &previous_) == 0 && previous_.sa_handler != SIG_IGN &&
            ::sigaction(SIGTSTP, &handler(), nullptr) == 0;
    }

    ~StopCatch()
    {
        if (caught_)
            ::sigaction(SIGTSTP, &previous_, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }

    StopCatch(const StopCatch&) = delete;
    StopCatch& operator=(const StopCatch&) = delete;

    const sigset_t& wait_mask() const { return wait_mask_; }

    void stop_if_asked(const RawMode& raw) const
    {
        if (stop_requested == 0)
            return;
        stop_requested = 0;
        raw.leave();
        struct sigaction stop_default {};
        stop_default.sa_handler = SIG_DFL;
        sigemptyset(&stop_default.sa_mask);
        ::sigaction(SIGTSTP, &stop_default, nullptr);
        ::raise(SIGTSTP);  // pending while held back: it stops the program once let through
        ::pthread_sigmask(SIG_SETMASK, &wait_mask_, nullptr);
        // Running again.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTSTP);
        ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        ::sigaction(SIGTSTP, &handler(), nullptr);
        raw.enter();
    }

private:
    static const struct sigaction& handler()
    {
        static const struct sigaction action = [] {
            struct sigaction a {};
            a.sa_handler = note_stop;
            sigemptyset(&a.sa_mask);
            a.sa_flags = SA_RESTART;
            return a;
        }();
        return action;
    }

    sigset_t old_mask_{};
    sigset_t wait_mask_{};
    struct sigaction previous_ {};
    bool caught_ = false;
};

enum class Ready { input, timeout };

// Waits until standard input has something (a byte, its end or an error) or the
// timeout (-1: none) passes. A request to quit ends the wait with ProgramExit, thrown
// after the owners of the terminal settings have put them back; Ctrl-Z on a terminal
// (`stop`, with its raw mode) stops the program meanwhile.
Ready wait_for_input(int timeout_ms, const QuitSignals& signals, const StopCatch* stop, const RawMode* raw)
{
    for (;;) {
        if (stop != nullptr && raw != nullptr)
            stop->stop_if_asked(*raw);
        if (const int signal = signals.pending(); signal != 0)
            throw ProgramExit{exit_code_for_signal(signal)};
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signals.ready_fd(), POLLIN, 0}};
        timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1'000'000L};
        const int ready =
            ::ppoll(watched, 2, timeout_ms >= 0 ? &timeout : nullptr, stop != nullptr ? &stop->wait_mask() : nullptr);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Ready::input;  // let the read find out what is wrong
        }
        if (watched[1].revents != 0)
            continue;
        if (ready == 0)
            return Ready::timeout;
        if (watched[0].revents != 0)
            return Ready::input;
    }
}

bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

TerminalText::TerminalText(const QuitSignals& signals) : signals_(signals) {}
TerminalText::~TerminalText() = default;

void TerminalText::clear()
{
    // Home, then erase the screen: into a pipe or a file the report stays plain text.
    if (::isatty(STDOUT_FILENO))
        write_all(STDOUT_FILENO, "\x1b[H\x1b[2J");
}

void TerminalText::write(std::string_view text) { write_all(STDOUT_FILENO, text); }

KeyStroke TerminalText::read_key() { return ::isatty(STDIN_FILENO) ? read_terminal_key() : read_byte_key(); }

KeyStroke TerminalText::read_terminal_key()
{
    const StopCatch stop;
    const RawMode raw(STDIN_FILENO);

    // Reads what the terminal has sent so far; false once it has nothing more to send.
    const auto read_more = [this] {
        char bytes[64];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0) {
            pending_.append(bytes, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return true;
        input_ended_ = true;
        return false;
    };

    for (;;) {
        if (!pending_.empty()) {
            DecodedKey decoded = decode_key(pending_, false);
            if (decoded.status == DecodedKey::Status::need_more) {
                if (!input_ended_ && wait_for_input(kSequenceWaitMs, signals_, &stop, &raw) == Ready::input &&
                    read_more())
                    continue;
                decoded = decode_key(pending_, true);
            }
            pending_.erase(0, decoded.used);
            if (decoded.status == DecodedKey::Status::key)
                return decoded.key;
            continue;
        }
        if (input_ended_)
            return kEndOfInput;
        wait_for_input(-1, signals_, &stop, &raw);
        read_more();
    }
}

KeyStroke TerminalText::read_byte_key()
{
    if (input_ended_)
        return kEndOfInput;
    for (;;) {
        wait_for_input(-1, signals_, nullptr, nullptr);
        // One byte at a time: what follows stays in the input for whoever reads next.
        unsigned char byte = 0;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1)
            return KeyStroke{byte, 0};
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        input_ended_ = true;
        return kEndOfInput;
    }
}

}  // namespace platform
