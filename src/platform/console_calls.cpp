// The console, timer and speaker routines of console.h, on the running machine.

#include "platform/console.h"

#include <cstdarg>
#include <string>

#include "platform/machine/format.h"
#include "platform/machine/machine.h"
#include "platform/dos/stdio.h"
#include "platform/program.h"

using platform::Machine;

int getch() { return Machine::current().read_key(false); }

int getche() { return Machine::current().read_key(true); }

int kbhit() { return Machine::current().key_waiting() ? 1 : 0; }

void gotoxy(int x, int y) { Machine::current().move_cursor(x, y); }

void clrscr() { Machine::current().clear_screen(); }

// Only the low 16 bits reach the machine: a count of 65636 waits 100 milliseconds.
void delay(unsigned milliseconds)
{
    // The original's count is an unsigned 16-bit number.
    Machine::current().delay(milliseconds & 0xFFFFu);
}

void sound(unsigned frequency) { Machine::current().sound(frequency); }

void nosound() { Machine::current().nosound(); }

namespace dos {

int printf(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = platform::vformat(format, args);
    va_end(args);
    if (text.empty())
        return 0;
    // Goes through the stream and not straight to the machine, so output follows standard output
    // when it is reopened onto a file.
    if (dos::fputs(text.c_str(), dos::stdout_stream()) < 0)
        return EOF_;
    // Counts the text as formatted: "a\n" gives 2, though a text-mode file stores three bytes for
    // it.
    return static_cast<int>(text.size());
}

void exit(int status)
{
    // Streams are closed before the throw, since a file stream writes its last buffered bytes and
    // replaces the old file only on close.
    dos::close_all();
    throw platform::ProgramExit{status};
}

}  // namespace dos
