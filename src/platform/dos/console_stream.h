#pragma once

#include <functional>
#include <string_view>

namespace dos {

// Where the console stream (standard output until it is reopened) sends its text: set
// by the machine to the text screen or to the graphics screen at the text cursor. The
// text arrives as the program wrote it ("\n" for a line break), at once: the console
// is unbuffered. An empty writer (the default) writes to the process's own standard
// output. An owner that goes away must set it back to empty.
void set_console_writer(std::function<void(std::string_view)> writer);

}  // namespace dos
