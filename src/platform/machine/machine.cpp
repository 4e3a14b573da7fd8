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
      scheduler_(host, keyboard_, *kernel_),
      trace_(WaitTrace::from_environment())
{
    if (running_machine != nullptr)
        throw std::logic_error("a machine is already running");
    running_machine = this;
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
    scheduler_.screen_opened();
    return 0;
}

void Machine::close_graphics()
{
    if (mode_ != ScreenMode::graphics)
        return;
    host_.close_display();
    scheduler_.screen_closed();
    mode_ = ScreenMode::text;
    cursor_ = TextCursor{};
}

// ---- wait points ---------------------------------------------------------------------

void Machine::wait_point(WaitKind kind, unsigned milliseconds)
{
    if (trace_) {
        static constexpr std::string_view names[] = {"delay", "getch", "kbhit", "clock"};
        trace_->record(host_.now(), names[static_cast<int>(kind)], milliseconds);
    }
    if (on_wait)
        on_wait(kind);
    scheduler_.wait_begins();
}

void Machine::delay(unsigned milliseconds)
{
    const Micros deadline = scheduler_.delay_deadline(milliseconds);
    wait_point(WaitKind::delay, milliseconds);
    hint_.paused();
    scheduler_.delay(deadline, milliseconds);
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
    const KeyRead kind = echo_it ? KeyRead::echo : KeyRead::plain;
    // In text mode keys typed earlier are in the buffer, and otherwise the text screen
    // gives one. In graphics mode the program waits on the user: what it drew is shown
    // at once. An entry that types nothing at this read leaves it waiting.
    scheduler_.key_read_begins();
    std::optional<int> code;
    while (!code) {
        if (mode_ == ScreenMode::text && keyboard_.empty())
            keyboard_.push(scheduler_.text_key());
        while (keyboard_.empty())
            scheduler_.await_key();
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
    scheduler_.poll();
    return !keyboard_.empty();
}

void Machine::await_clock_change()
{
    wait_point(WaitKind::clock_change);
    if (!last_time_)
        return;
    while (scheduler_.calendar_seconds() == *last_time_)
        scheduler_.clock_step(kClockStep);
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
    scheduler_.set_tone(true);
}

void Machine::nosound()
{
    host_.silence();
    tone_on_ = false;
    scheduler_.set_tone(false);
}

// ---- the C library's generator and clock ---------------------------------------------

int Machine::random()
{
    seed_ = seed_ * 0x015A4E35u + 1u;
    return static_cast<int>((seed_ >> 16) & 0x7FFF);
}

long Machine::calendar_time()
{
    const std::int64_t now = scheduler_.calendar_seconds();
    last_time_ = now;
    return static_cast<long>(now);
}

}  // namespace platform
