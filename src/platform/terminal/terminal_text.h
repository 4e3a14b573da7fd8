#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/system/quit_signals.h"

namespace platform {

// The text screen of text mode on the terminal that started the program. Clearing
// happens only when standard output is a terminal (plain text into a pipe or a file).
// A key is read in raw mode without echo, the terminal restored afterwards, even on a
// signal; when standard input is not a terminal one byte is one key, and end of input
// counts as a key so that nothing hangs.
//
// Keys from a terminal arrive as a PC keyboard gives them: Enter 13, Backspace 8, Esc
// 27, and the terminal's escape sequences for arrows, Home, End, PgUp, PgDn, Ins, Del,
// F1-F12 and Alt+letter or Alt+digit as extended keys (ascii 0 and the PC scan code;
// Shift, Ctrl and Alt on those are not told apart). A character outside ASCII is one
// key, '?'. Sequences that are not keys (mouse and focus reports) are skipped.
//
// The end of input, or a terminal that went away, reads as Ctrl-Z (26), at once and
// every time after.
//
// A request to quit (`signals`: SIGINT, SIGTERM, SIGHUP, SIGQUIT) during a key read
// restores the terminal and throws ProgramExit{128 + signal} (130, 143, 129, 131), so
// every owner on the way out releases what it holds. Ctrl-Z (SIGTSTP) restores the
// terminal while the program is stopped and takes raw mode back when it continues.
//
// On Windows the text screen is the console the game was started from (cmd,
// PowerShell, Windows Terminal), for the streams that were not redirected; its keys
// are read as console key events. Started from Explorer there is no console: a key
// wait shows the text written so far in a message box, and its OK is the key.
class TerminalText {
public:
    explicit TerminalText(const QuitSignals& signals);
    ~TerminalText();
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;

    void clear();
    void write(std::string_view text);
    KeyStroke read_key();

private:
    KeyStroke read_terminal_key();
    KeyStroke read_byte_key();

    const QuitSignals& signals_;
    std::string pending_;  // bytes read from the terminal, not yet made into keys
    bool input_ended_ = false;
    std::string unseen_;  // Windows without a console: the text for a message box
};

}  // namespace platform
