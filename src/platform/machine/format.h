#pragma once

#include <cstdarg>
#include <string>

namespace platform {

// printf-style formatting into a string, kept apart so that the C library's stdio
// header stays out of the files that call the DOS streams.
std::string vformat(const char* format, std::va_list args);

}  // namespace platform
