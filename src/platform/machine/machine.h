#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/console_stream.h"
#include "platform/keyboard/keyboard_buffer.h"
#include "platform/machine/read_hint.h"
#include "platform/machine/scheduler.h"
#include "platform/machine/text_cursor.h"
#include "platform/graphics/kernel.h"
#include "platform/host.h"

namespace platform {

class WaitTrace;

enum class ScreenMode { text, graphics };

// The kinds of wait point, for tools that watch a run.
enum class WaitKind {
    delay,  // delay()
    key_read,  // getch()/getche(): a blocking read starts
    key_poll,  // kbhit()
    clock_change,  // dos::await_clock_change()
};

// The one running machine: the host it runs on, the scheduler of the run's time, the
// graphics kernel, the keyboard buffer, the console's text cursor and the screen mode. The global
// services of console.h, graphics.h and stdlib.h act on it, and the program's standard
// output is its console while it lives. Constructing a Machine makes it the running
// one; only one may exist at a time.
class Machine final : private dos::ConsoleSink {
public:
    explicit Machine(Host& host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The running machine. A platform service called with none is a programming
    // error: it says so on standard error and aborts.
    static Machine& current();
    static bool running();

    // Runs the program as the C run-time would: returns its exit code (0 when it
    // returns, else the code of the ProgramExit that ended it: dos::exit, a quit
    // request), after flushing and closing the open streams.
    int run(void (*program)());

    Host& host() { return host_; }
    GraphicsKernel& kernel() { return *kernel_; }
    KeyboardBuffer& keyboard() { return keyboard_; }
    ScreenMode mode() const { return mode_; }
    TextCursor cursor() const { return cursor_; }

    // initgraph / closegraph. open_graphics returns 0 or the code it recorded as the
    // kernel's pending error.
    int open_graphics(std::string font_directory);
    void close_graphics();

    // The wait points, where the game blocks: each hands its time to the scheduler,
    // which lets the host pump. The screen is shown when time passes: by a delay and a
    // wait for the clock (at once, or when the display's refresh comes round, within
    // the wait), and by a blocking key read (at once). A poll that returns at once shows
    // a change only when it has waited unshown for a whole refresh, so the half-drawn
    // screen between a poll and the drawing after it is never shown, while a program
    // that only polls is still shown once a refresh.
    void delay(unsigned milliseconds);
    int read_key(bool echo);  // getch (false) / getche (true)
    bool key_waiting();  // kbhit
    // Whether the latest key read echoes its key (getche), for a host that lets a
    // pointer type: set before the read's wait point.
    bool last_read_echoes() const { return last_read_echoes_; }
    void await_clock_change();

    // Console output: graphics mode draws 8x16 cells at the text cursor, light grey on
    // black (a line break goes to the start of the next line; below line 25 the
    // window does not scroll). Text mode writes to the host's text screen, which
    // places text itself: there the cursor only follows along, and gotoxy affects
    // graphics-mode output alone. clrscr homes the cursor and clears the text screen,
    // or in graphics mode blanks the 80x25 cells of the text window.
    void write_console(std::string_view text) override;
    void move_cursor(int column, int row);
    void clear_screen();

    // The speaker; frequencies of 18 Hz or less are ignored.
    void sound(unsigned hz);
    void nosound();

    // The C library's generator and calendar clock.
    void seed(unsigned seed) { seed_ = seed; }
    int random();
    long calendar_time();

    // The run's time, and the keys that come in it (see scheduler.h): the host's, as
    // they come, unless a recording or a playback is asked of it before run().
    Scheduler& scheduler() { return scheduler_; }

    // Called at the start of every wait point (before the host sleeps).
    std::function<void(WaitKind)> on_wait;

private:
    void wait_point(WaitKind kind, unsigned milliseconds = 0);
    void hint_read(bool echo);
    void echo(int code);
    void draw_char(unsigned char ch);

    Host& host_;
    std::unique_ptr<GraphicsKernel> kernel_;
    KeyboardBuffer keyboard_;
    Scheduler scheduler_;
    TextCursor cursor_;
    ScreenMode mode_ = ScreenMode::text;
    bool tone_on_ = false;
    bool last_read_echoes_ = false;
    ReadHint hint_;
    std::uint32_t seed_ = 1;
    std::optional<std::int64_t> last_time_;
    std::unique_ptr<WaitTrace> trace_;  // TICTACTOE_TRACE_WAITS
    // The program's standard output comes here while the machine runs.
    dos::ConsoleOutput console_output_{*this};
};

}  // namespace platform
