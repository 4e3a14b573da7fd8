/*
 * Saves a frame as a PNG under a name that was free. The folder and the time are settled once,
 * then numbered names are tried until one can be created as an empty file, which the PNG writer
 * then fills. A failed create or write ends in a line on standard error and an empty path.
 */
#include "platform/sdl/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/dos/host_files.h"
#include "platform/images/png_file.h"
#include "platform/system/user_folders.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

// Creates `path` if no file of that name exists, atomically: false when one does.
bool reserve(const fs::path& path, int& error)
{
    const int fd = dos::open_host_file(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    // errno is kept for a failed open, so that the caller can tell a taken name (EEXIST) from a
    // folder it cannot write to.
    error = fd < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

}  // namespace

bool is_screenshot_key(const SDL_Keysym& key)
{
    // KMOD_CTRL is a mask of both Ctrl keys, so either one will do.
    return key.scancode == SDL_SCANCODE_PRINTSCREEN || (key.scancode == SDL_SCANCODE_F5 && (key.mod & KMOD_CTRL) != 0);
}

fs::path pictures_folder()
{
    std::error_code error;
    if (fs::path folder = user_pictures_folder(); !folder.empty() && fs::is_directory(folder, error)) {
        return folder;
    }
    // With an error code this gives an empty path instead of throwing, and the picture's name is
    // then relative.
    return fs::current_path(error);
}

fs::path screenshot_name(std::time_t when, int attempt)
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string name = std::string("tictactoe-") + stamp;
    if (attempt > 1)
        name += "-" + std::to_string(attempt);
    return name + ".png";
}

fs::path save_screenshot(const Framebuffer& frame)
{
    const fs::path folder = pictures_folder();
    const std::time_t now = std::time(nullptr);
    // The name is taken with an exclusive create before the picture is written into
    // it, so a picture taken in the same second, by this run or another, is never
    // replaced.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        fs::path path = folder / screenshot_name(now, attempt);
        int error = 0;
        if (!reserve(path, error)) {
            // Only a taken name is worth another number: any other error would most likely repeat
            // for all 999.
            if (error == EEXIST)
                continue;
            std::cerr << "tictactoe: cannot save the screenshot " << path.string() << ": " << std::strerror(error)
                      << '\n';
            return {};
        }
        try {
            write_png(frame, path);
        } catch (const std::exception& failure) {
            std::cerr << "tictactoe: cannot save the screenshot " << failure.what() << '\n';
            std::error_code ignored;
            // The reserved file is already on disk, so a failed write would leave an empty or
            // partial picture behind.
            fs::remove(path, ignored);
            return {};
        }
        std::cerr << "tictactoe: screenshot saved as " << path.string() << '\n';
        return path;
    }
    std::cerr << "tictactoe: cannot save the screenshot in " << folder.string()
              << ": too many pictures in the same second\n";
    return {};
}

}  // namespace platform::sdl
