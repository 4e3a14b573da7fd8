#pragma once

// The DOS C library's text-mode file streams: "\n" is stored as CR LF, and on reading a
// CR is dropped and byte 26 (Ctrl-Z) ends the file. A "b" in the mode string turns both
// off. Paths are DOS paths ("e:\\x.txt"), mapped onto real folders by dos/paths.h. The
// program's standard output is one of these streams too; reopening it never touches the
// process's own standard output.
//
// No C library stdio header is included here, so its macros cannot rename these calls.

#include <cstddef>

namespace dos {

struct FILE;

inline constexpr int EOF_ = -1;

// The program's standard output: the console stream (see dos/console_stream.h) until
// freopen puts a file in its place. Always the same object, so the pointer stays good
// across freopen and fclose; once closed, writes to it fail quietly with EOF_.
FILE* stdout_stream();
// The process's own standard error, unbuffered, for reporting a failure.
FILE* stderr_stream();

// Modes "r", "w", "a", each optionally with "+" and "b" (or "t", the default). "w"
// empties an existing file, "a" writes at its end. nullptr on failure, with
// last_error() set; a DOS path that names no mapped place fails as "not found".
FILE* fopen(const char* path, const char* mode);
// Closes `stream` and opens the file in the same object; nullptr on failure, and then
// the stream stays closed.
FILE* freopen(const char* path, const char* mode, FILE* stream);
// Writes what is buffered and closes: 0, or EOF_ when anything written to the stream
// was lost (a full disk, a failing device), with last_error() set. A pointer that names
// no open stream gives EOF_ too.
int fclose(FILE* stream);
int fflush(FILE* stream);

int getc(FILE* stream);  // the next character 0-255, or EOF_
int putc(int c, FILE* stream);  // c as unsigned char, or EOF_ on failure
int fputs(const char* s, FILE* stream);  // non-negative, or EOF_ on failure
std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* stream);

int feof(const FILE* stream);  // nonzero once getc has met the end (or Ctrl-Z)
int ferror(const FILE* stream);  // nonzero once a read or write on it failed

// Flushes and closes every open stream, standard output included, as the C library
// does on exit (the process's standard error stays open). 0, or EOF_ when a stream
// lost data; last_error() then tells why.
int close_all();

// The reason the last failed stream operation gave, as the system words it; "" when
// none failed yet.
const char* last_error();

// A fresh start, for tests: every file stream closed (flushed first), standard output
// the console stream again, standard error open, last_error() cleared. The console
// sink stays as it is.
void reset_streams();

}  // namespace dos
