#pragma once

#include <string_view>

namespace dos {

// Where the console stream (standard output until it is reopened) sends its text: the
// machine's text screen, or its graphics screen at the text cursor. The text arrives
// as the program wrote it ("\n" for a line break), at once: the console is unbuffered.
class ConsoleSink {
public:
    virtual void write_console(std::string_view text) = 0;

protected:
    ~ConsoleSink() = default;
};

// While one lives, the console stream writes into its sink; while none does, into the
// process's own standard output. Its end gives the console back to the one before it,
// so they are ended in the reverse order of their making, as scopes end.
class ConsoleOutput {
public:
    explicit ConsoleOutput(ConsoleSink& sink);
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

private:
    ConsoleSink* before_;
};

// The sink the console stream writes into now; nullptr: the process's standard output.
ConsoleSink* console_sink();

}  // namespace dos
