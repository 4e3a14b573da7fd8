#pragma once

// Standard input, output and error as a program finds them at start. One that was
// closed (`prog <&-`) is a number the next file opened would take, and then a pipe of
// the program's own would pass for the keyboard, or the credits file for the terminal.
namespace platform {

// Whether descriptor `fd` (0, 1 or 2) is open.
bool standard_stream_open(int fd);

// Opens /dev/null in place of each of the three that is closed: a closed input is at
// its end at once, a closed output takes what is written and keeps nothing.
void open_closed_standard_streams();

}  // namespace platform
