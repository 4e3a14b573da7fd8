#include "platform/machine/format.h"

#include <array>
#include <cstdio>
#include <vector>

namespace platform {

std::string vformat(const char* format, std::va_list args)
{
    std::va_list again;
    va_copy(again, args);
    // The texts the program prints are short: one formatting into the stack, and a
    // second pass into the heap only for one that does not fit.
    std::array<char, 256> line;
    const int length = std::vsnprintf(line.data(), line.size(), format, args);
    std::string text;
    if (length > 0 && static_cast<std::size_t>(length) < line.size()) {
        text.assign(line.data(), static_cast<std::size_t>(length));
    } else if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

}  // namespace platform
