#pragma once

// The DOS C library's text-mode file streams: "\n" is stored as CR LF, and on reading a
// CR is dropped and byte 26 (Ctrl-Z) ends the file. Paths are DOS paths ("e:\\x.txt"),
// mapped onto real folders by dos/paths.h. The program's standard output is one of
// these streams too; reopening it never touches the process's own standard output.
//
// No C library header is included here, so its macros cannot rename these calls.

namespace dos {

struct FILE;

inline constexpr int EOF_ = -1;

FILE* stdout_stream();  // the program's standard output (the console until freopen)
FILE* stderr_stream();  // the process's own standard error, for reporting a failure

FILE* fopen(const char* path, const char* mode);
FILE* freopen(const char* path, const char* mode, FILE* stream);
int fclose(FILE* stream);
int getc(FILE* stream);
int putc(int c, FILE* stream);
int fputs(const char* s, FILE* stream);

// Flushes and closes every open stream, as the C library does on exit.
void close_all();

// The reason the last failed fopen/freopen/fclose/putc gave, as the system words it.
const char* last_error();

}  // namespace dos
