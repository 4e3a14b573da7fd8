#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "platform/machine/wait_trace.h"
#include "platform/dos/stdio.h"
#include "platform/program.h"

namespace platform {

namespace {

Machine* running_machine = nullptr;

// The console's own colours on the graphics screen: light grey on black.
constexpr int kConsoleForeground = 7;
constexpr int kConsoleBackground = 0;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The calendar is waited on in steps this long, on a grid of the host's clock, so that
// a virtual clock lands exactly on the change of second.
constexpr Micros kClockStep = 10'000;

}  // namespace

Machine::Machine(Host& host)
    : host_(host),
      kernel_(std::make_unique<GraphicsKernel>()),
      clock_(std::make_unique<RunClock>(host, keyboard_)),
      trace_(WaitTrace::from_environment())
{
    if (running_machine != nullptr)
        throw std::logic_error("a machine is already running");
    running_machine = this;
    clock_->pace_with(this);
}

void Machine::set_clock(std::unique_ptr<RunClock> clock)
{
    clock_ = std::move(clock);
    clock_->pace_with(this);
}

Machine::~Machine()
{
    if (tone_on_)
        host_.silence();
    if (mode_ == ScreenMode::graphics)
        host_.close_display();
    running_machine = nullptr;
}

Machine& Machine::current()
{
    if (running_machine == nullptr) {
        std::cerr << "tictactoe: a platform service was called with no machine running\n";
        std::abort();
    }
    return *running_machine;
}

bool Machine::running() { return running_machine != nullptr; }

int Machine::run(void (*program)())
{
    int code = 0;
    try {
        program();
    } catch (const ProgramExit& exit) {
        // dos::exit has closed the streams already; a quit request has not.
        code = exit.code;
    }
    dos::close_all();
    return code;
}

// ---- graphics mode -------------------------------------------------------------------

int Machine::open_graphics(std::string font_directory)
{
    if (mode_ == ScreenMode::graphics) {
        kernel_->reset();
        kernel_->set_font_directory(std::move(font_directory));
        return 0;
    }
    const int code = host_.open_display();
    if (code != 0) {
        kernel_->fail(code);
        return code;
    }
    kernel_->reset();
    kernel_->set_font_directory(std::move(font_directory));
    mode_ = ScreenMode::graphics;
    cursor_ = TextCursor{};
    presenter_.forget();
    present_everything_ = true;
    return 0;
}

void Machine::close_graphics()
{
    if (mode_ != ScreenMode::graphics)
        return;
    host_.close_display();
    mode_ = ScreenMode::text;
    cursor_ = TextCursor{};
}

// ---- wait points ---------------------------------------------------------------------

void Machine::note_changes()
{
    if (mode_ == ScreenMode::graphics && kernel_->framebuffer().changes.any())
        presenter_.changed(host_.now());
}

void Machine::present()
{
    Framebuffer& frame = kernel_->framebuffer();
    FrameChanges changes = frame.take_changes();
    if (present_everything_)
        changes = FrameChanges::everything();
    present_everything_ = false;
    presenter_.set_refresh(host_.refresh_interval());
    host_.present(frame, changes);
    presenter_.shown(host_.now());
}

// Nothing is drawn while time passes, so the screen shown within a wait is the one the
// program left at its start: a change that falls due on the way is shown then. A wait
// that is over before it begins (a delay whose deadline passed while the program was
// late, as after a sleep to the display's refresh) shows nothing: the program is
// still catching up with the clock, and what it has drawn so far is not what a run
// on time would show now. It shows it at its first wait that does sleep, or once the
// change has waited a whole refresh, for a program that never catches up.
Micros Machine::before_sleep(Micros until)
{
    const Micros now = host_.now();
    if (const auto due = presenter_.due()) {
        if (*due > now)
            until = std::min(until, *due);
        else if (until > now || presenter_.is_overdue(now))
            present();
    }
    return until;
}

void Machine::wait_point(WaitKind kind, unsigned milliseconds)
{
    if (trace_) {
        static constexpr std::string_view names[] = {"delay", "getch", "kbhit", "clock"};
        trace_->record(host_.now(), names[static_cast<int>(kind)], milliseconds);
    }
    if (on_wait)
        on_wait(kind);
    note_changes();
}

void Machine::delay(unsigned milliseconds)
{
    // The delay runs from its call: showing the screen at its start is part of the
    // wait (as the display's scan-out was for the original), not time added to it.
    // While the speaker sounds, the delay lasts its whole length: that is the beep's.
    const Micros deadline = pacer_.begin(host_.now(), milliseconds, tone_on_);
    wait_point(WaitKind::delay, milliseconds);
    hint_.paused();
    clock_->delay(wake_time(deadline), milliseconds);
    pacer_.end(deadline, host_.now());
}

// When a delay with `deadline` wakes. The display shows nothing new before its next
// refresh, so a delay that would end sooner may sleep on to that refresh (on a host
// where waking costs): the program then runs the steps whose deadlines have passed
// meanwhile straight through, their delays over at once, up to the step a run on time
// is at, and that is what the refresh shows. The title's 5 ms steps so wake the
// program once a refresh instead of three times, and the pace is kept (the pacer
// takes the lateness off the delays after). Never while the speaker sounds, whose
// delays time a beep; never in text mode, which shows no refresh.
Micros Machine::wake_time(Micros deadline)
{
    const Micros now = host_.now();
    if (!host_.wakes_at_refresh() || mode_ != ScreenMode::graphics || tone_on_ || deadline <= now)
        return deadline;
    // Caught up with the clock: what is drawn now is what is due to be shown.
    if (presenter_.is_due(now))
        present();
    return std::max(deadline, presenter_.next_refresh().value_or(deadline));
}

void Machine::hint_read(bool echo)
{
    if (const auto hint = hint_.read_starts(echo))
        host_.show_hint(*hint);
}

int Machine::read_key(bool echo_it)
{
    last_read_echoes_ = echo_it;
    wait_point(WaitKind::key_read);
    hint_read(echo_it);
    const KeyRead kind = !echo_it ? KeyRead::plain : hint_.at_second_read() ? KeyRead::echo_second : KeyRead::echo;
    // In text mode keys typed earlier are in the buffer, and otherwise the text screen
    // gives one. In graphics mode the program waits on the user: what it drew is shown
    // at once. An entry that types nothing at this read leaves it waiting.
    if (mode_ == ScreenMode::text)
        clock_->poll();
    else if (presenter_.pending())
        present();
    std::optional<int> code;
    while (!code) {
        if (mode_ == ScreenMode::text && keyboard_.empty())
            keyboard_.push(clock_->text_key());
        while (keyboard_.empty())
            clock_->await_key();
        code = keyboard_.take_code(kind);
    }
    hint_.read_ended(echo_it, *code);
    if (echo_it)
        echo(*code);
    return *code;
}

bool Machine::key_waiting()
{
    wait_point(WaitKind::key_poll);
    hint_read(false);
    if (presenter_.is_overdue(host_.now()))
        present();
    clock_->poll();
    return !keyboard_.empty();
}

void Machine::await_clock_change()
{
    wait_point(WaitKind::clock_change);
    if (!last_time_)
        return;
    while (clock_->calendar_seconds() == *last_time_)
        clock_->clock_step(kClockStep);
}

// ---- console output ------------------------------------------------------------------

void Machine::write_console(std::string_view text)
{
    if (mode_ == ScreenMode::text) {
        host_.write_text(text);
        for (const char ch : text)
            cursor_.advance(static_cast<unsigned char>(ch));
        return;
    }
    for (const char ch : text)
        draw_char(static_cast<unsigned char>(ch));
}

void Machine::draw_char(unsigned char ch)
{
    if (ch == '\t') {
        // Tab stops every eight columns, the cells on the way blanked.
        do
            draw_char(' ');
        while ((cursor_.column - 1) % TextCursor::tab != 0);
        return;
    }
    if (ch != '\n' && ch != '\r' && ch != '\b' && ch != '\a')
        kernel_->draw_console_cell(kCellWidth * (cursor_.column - 1), kCellHeight * (cursor_.row - 1), ch,
                                   kConsoleForeground, kConsoleBackground);
    cursor_.advance(ch);
}

// The echo of getche goes through the console's own output: on the text screen it is
// written, on the graphics screen it is not seen but still moves the cursor on.
void Machine::echo(int code)
{
    const auto ch = static_cast<unsigned char>(code);
    if (mode_ == ScreenMode::text) {
        const bool control = ch < ' ' && ch != '\r' && ch != '\n' && ch != '\b';
        const char shown = control || ch == 127 ? ' ' : static_cast<char>(ch);
        host_.write_text(std::string_view(&shown, 1));
    }
    cursor_.advance(ch);
}

void Machine::move_cursor(int column, int row)
{
    if (TextCursor::inside(column, row)) {
        cursor_.column = column;
        cursor_.row = row;
    }
}

void Machine::clear_screen()
{
    cursor_ = TextCursor{};
    if (mode_ == ScreenMode::text) {
        host_.clear_text();
        return;
    }
    // On the graphics screen the text window is the top 80x25 cells: blank them.
    for (int row = 0; row < TextCursor::rows; ++row)
        for (int column = 0; column < TextCursor::columns; ++column)
            kernel_->draw_console_cell(kCellWidth * column, kCellHeight * row, ' ', kConsoleForeground,
                                       kConsoleBackground);
}

// ---- speaker -------------------------------------------------------------------------

void Machine::sound(unsigned hz)
{
    if (hz <= 18)
        return;
    host_.tone(hz);
    tone_on_ = true;
}

void Machine::nosound()
{
    host_.silence();
    tone_on_ = false;
}

// ---- the C library's generator and clock ---------------------------------------------

int Machine::random()
{
    seed_ = seed_ * 0x015A4E35u + 1u;
    return static_cast<int>((seed_ >> 16) & 0x7FFF);
}

long Machine::calendar_time()
{
    const std::int64_t now = clock_->calendar_seconds();
    last_time_ = now;
    return static_cast<long>(now);
}

}  // namespace platform
