/*
 * Answers whether a DOS path exists by looking up its host path.
 */
#include "platform/dos/io.h"

#include <filesystem>
#include <system_error>

#include "platform/dos/paths.h"

namespace dos {

int access(const char* path, int /*mode*/)
{
    const std::filesystem::path host = to_host_path(path);
    if (host.empty())
        return -1;
    // Taking the error here makes a failed look count as absent instead of throwing.
    std::error_code error;
    return std::filesystem::exists(host, error) ? 0 : -1;
}

}  // namespace dos
