#pragma once

// Every exit code the programs end with, in one place: the manual pages, --help and
// docs/running.md list these. A leaf: any layer that ends a run may name its code.

namespace platform {

// The run was played to its end (or a playback was ended with Esc).
inline constexpr int kCompletedExit = 0;
// The game's own, after its report that graphics could not start.
inline constexpr int kNoGraphicsExit = 1;
// The command line was wrong, or a file the run needs (a recording, the credits file,
// the log, a folder, a picture) could not be read or written, or memory ran out.
inline constexpr int kUsageExit = 2;
// The program waited for a key when no key was left to come: a key script or a
// recording that ends before the program does.
inline constexpr int kOutOfKeysExit = 3;
// A fault inside the program (EX_SOFTWARE): an exception nothing expected.
inline constexpr int kFailedInsideExit = 70;
// A run ended by closing the window: what a shell reports for SIGHUP, the signal a
// terminal sends when its own window is closed.
inline constexpr int kWindowClosedExitCode = 129;

// The exit code of a run that a signal ended: 128 plus its number, as shells report it.
constexpr int exit_code_for_signal(int signal_number) { return 128 + signal_number; }

}  // namespace platform
