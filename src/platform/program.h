#pragma once

#include "platform/session/exit_codes.h"

namespace platform {

// Ends the program with `code`: thrown by dos::exit and by a host on a quit request,
// caught by run(), so that every owner on the way releases what it holds.
struct ProgramExit {
    int code;
};

// The files the program writes, by their DOS names: no other file a host writes or
// reads for the run may be one of them, or the program would write over it.
inline constexpr const char* kProgramFiles[] = {"e:\\TicTacToe.txt", "c:\\windows\\desktop\\TicTacToe.txt"};

// The entry point of one executable: sets up this executable's host (each host library
// defines it), runs `program` and returns the process exit code.
int run(int argc, char* argv[], void (*program)());

}  // namespace platform
