#include "platform/sdl/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/png_file.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// One line of user-dirs.dirs, as xdg-user-dirs-update writes it:
//   XDG_PICTURES_DIR="$HOME/Pictures"
// The value is either "$HOME/..." or an absolute path, in double quotes, with \ before
// any quote, $, ` or \ in it. Anything else is not a folder we can trust.
std::optional<fs::path> user_dir_value(const std::string& value, const std::string& home) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string text;
    for (std::size_t k = 1; k + 1 < value.size(); ++k) {
        if (value[k] == '\\' && k + 2 < value.size()) ++k;
        text += value[k];
    }
    if (text.starts_with("$HOME")) {
        const std::string rest = text.substr(5);
        if (!rest.empty() && rest.front() != '/') return std::nullopt;  // $HOMEWORK is not $HOME
        return fs::path(home + rest);
    }
    if (!text.starts_with('/')) return std::nullopt;
    return fs::path(text);
}

// The folder named for `key` (such as XDG_PICTURES_DIR) in the user's user-dirs.dirs.
std::optional<fs::path> xdg_user_dir(const std::string& key) {
    const auto home = env("HOME");
    if (!home) return std::nullopt;
    const fs::path config = env("XDG_CONFIG_HOME").value_or(*home + "/.config");
    std::ifstream in(config / "user-dirs.dirs");
    std::optional<fs::path> found;
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start);
        if (!line.starts_with(key + "=")) continue;
        auto value = line.substr(key.size() + 1);
        value = value.substr(0, value.find_last_not_of(" \t\r") + 1);
        found = user_dir_value(value, *home);  // the last assignment wins, as in a shell
    }
    return found;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

fs::path pictures_folder() {
    std::error_code error;
    if (const auto folder = xdg_user_dir("XDG_PICTURES_DIR"); folder && fs::is_directory(*folder, error)) {
        return *folder;
    }
    return fs::current_path(error);
}

fs::path screenshot_name(std::time_t when, int attempt) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string name = std::string("tictactoe-") + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".png";
}

fs::path save_screenshot(const Framebuffer& frame) {
    const fs::path folder = pictures_folder();
    const std::time_t now = std::time(nullptr);
    // "x": the file is created here or not at all, so a picture taken in the same
    // second, by this run or another one, is never replaced.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const fs::path path = folder / screenshot_name(now, attempt);
        File file(std::fopen(path.c_str(), "wbx"));
        if (!file) {
            if (errno == EEXIST) continue;
            std::cerr << "tictactoe: cannot save the screenshot " << path.string() << ": "
                      << std::strerror(errno) << '\n';
            return {};
        }
        std::string why;
        if (!write_png(file.get(), frame, why) || std::fclose(file.release()) != 0) {
            if (why.empty()) why = std::strerror(errno);
            std::cerr << "tictactoe: cannot save the screenshot " << path.string() << ": " << why << '\n';
            std::error_code ignored;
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
