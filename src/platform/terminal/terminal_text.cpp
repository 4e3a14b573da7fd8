#include "platform/terminal/terminal_text.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/program.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

namespace {

// How long the rest of an escape sequence may take to follow its Esc; a terminal sends
// a whole sequence at once, a person cannot type Esc and a second key this fast.
constexpr int kSequenceWaitMs = 50;

constexpr KeyStroke kEndOfInput{26, 0};

// The signals that end the program; each ends it with 128 + its number.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A signal handler may do next to nothing, so it writes the signal's number into a
// pipe that the key wait watches along with the keyboard.
int signal_write_end = -1;

extern "C" void note_signal(int signal)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signal_write_end, &byte, 1);
    errno = saved;
}

class SignalPipe {
public:
    static SignalPipe& get()
    {
        static SignalPipe pipe;
        return pipe;
    }

    int read_end() const { return ends_[0]; }

    void drain() const
    {
        unsigned char bytes[16];
        while (::read(ends_[0], bytes, sizeof bytes) > 0) {
        }
    }

private:
    SignalPipe()
    {
        if (::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0)
            ends_[0] = ends_[1] = -1;
        signal_write_end = ends_[1];
    }
    ~SignalPipe()
    {
        signal_write_end = -1;
        for (const int end : ends_)
            if (end >= 0)
                ::close(end);
    }

    int ends_[2] = {-1, -1};
};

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

// Catches the ending signals (and Ctrl-Z on a terminal) for the length of one key
// wait, and puts back the handlers it found. A signal the program was started with
// ignored stays ignored.
class SignalCatch {
public:
    explicit SignalCatch(bool stop_too)
    {
        SignalPipe::get().drain();
        for (std::size_t k = 0; k < std::size(kEndingSignals); ++k)
            catch_signal(kEndingSignals[k], previous_[k], caught_[k]);
        if (stop_too)
            catch_signal(SIGTSTP, previous_stop_, stop_caught_);
    }

    ~SignalCatch()
    {
        for (std::size_t k = 0; k < std::size(kEndingSignals); ++k)
            if (caught_[k])
                ::sigaction(kEndingSignals[k], &previous_[k], nullptr);
        if (stop_caught_)
            ::sigaction(SIGTSTP, &previous_stop_, nullptr);
    }

    SignalCatch(const SignalCatch&) = delete;
    SignalCatch& operator=(const SignalCatch&) = delete;

    // Ctrl-Z: the terminal is put right while the program is stopped, and raw mode
    // taken back when it continues.
    void stop(const RawMode* raw) const
    {
        if (raw != nullptr)
            raw->leave();
        struct sigaction stop_default {};
        stop_default.sa_handler = SIG_DFL;
        sigemptyset(&stop_default.sa_mask);
        ::sigaction(SIGTSTP, &stop_default, nullptr);
        ::raise(SIGTSTP);
        // Running again.
        ::sigaction(SIGTSTP, &handler(), nullptr);
        if (raw != nullptr)
            raw->enter();
    }

private:
    static const struct sigaction& handler()
    {
        static const struct sigaction action = [] {
            struct sigaction a {};
            a.sa_handler = note_signal;
            sigemptyset(&a.sa_mask);
            a.sa_flags = SA_RESTART;
            return a;
        }();
        return action;
    }

    static void catch_signal(int signal, struct sigaction& previous, bool& caught)
    {
        caught = false;
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            return;
        caught = ::sigaction(signal, &handler(), nullptr) == 0;
    }

    struct sigaction previous_[std::size(kEndingSignals)] {};
    bool caught_[std::size(kEndingSignals)] = {};
    struct sigaction previous_stop_ {};
    bool stop_caught_ = false;
};

enum class Ready { input, timeout };

// Waits until standard input has something (a byte, its end or an error) or the
// timeout (-1: none) passes. Signals caught meanwhile are acted on here: an ending one
// throws ProgramExit, after the owners of the terminal settings have put them back.
Ready wait_for_input(int timeout_ms, const SignalCatch& signals, const RawMode* raw)
{
    const int signal_end = SignalPipe::get().read_end();
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_end, POLLIN, 0}};
        const int ready = ::poll(watched, signal_end >= 0 ? 2 : 1, timeout_ms);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Ready::input;  // let the read find out what is wrong
        }
        if (signal_end >= 0 && (watched[1].revents & POLLIN) != 0) {
            unsigned char signal = 0;
            while (::read(signal_end, &signal, 1) == 1) {
                if (signal == SIGTSTP)
                    signals.stop(raw);
                else
                    throw ProgramExit{128 + signal};
            }
            continue;
        }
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

TerminalText::TerminalText() = default;
TerminalText::~TerminalText() = default;

void TerminalText::clear()
{
    // Home, then erase the screen: into a pipe or a file the report stays plain text.
    if (::isatty(STDOUT_FILENO))
        write_all(STDOUT_FILENO, "\x1b[H\x1b[2J");
}

void TerminalText::write(std::string_view text)
{
    write_all(STDOUT_FILENO, text);
}

KeyStroke TerminalText::read_key()
{
    return ::isatty(STDIN_FILENO) ? read_terminal_key() : read_byte_key();
}

KeyStroke TerminalText::read_terminal_key()
{
    const SignalCatch signals(true);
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
                if (!input_ended_ && wait_for_input(kSequenceWaitMs, signals, &raw) == Ready::input
                    && read_more())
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
        wait_for_input(-1, signals, &raw);
        read_more();
    }
}

KeyStroke TerminalText::read_byte_key()
{
    if (input_ended_)
        return kEndOfInput;
    const SignalCatch signals(false);
    for (;;) {
        wait_for_input(-1, signals, nullptr);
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
