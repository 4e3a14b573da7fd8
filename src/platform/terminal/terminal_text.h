#pragma once

#include <string_view>

#include "platform/host.h"

namespace platform {

// The text screen of text mode on the terminal that started the program. Clearing
// happens only when standard output is a terminal (plain text into a pipe or a file).
// A key is read in raw mode without echo, the terminal restored afterwards, even on a
// signal; when standard input is not a terminal one byte is one key, and end of input
// counts as a key so that nothing hangs.
class TerminalText {
public:
    TerminalText();
    ~TerminalText();
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;

    void clear();
    void write(std::string_view text);
    KeyStroke read_key();
};

}  // namespace platform
