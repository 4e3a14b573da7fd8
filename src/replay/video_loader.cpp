#include "replay/video_sink.h"

#include <dlfcn.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <system_error>

namespace replay {

namespace {

namespace fs = std::filesystem;

using OpenVideo = VideoSink* (*)(const char*, long long, long long, int, char*, std::size_t);

constexpr const char* kModule = "tictactoe-video.so";

// Where the module is: beside the program (the build tree), else in the lib/tictactoe
// folder beside the program's own folder (an install).
std::array<fs::path, 2> module_places()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = program.parent_path();
    return {folder / kModule, folder.parent_path() / "lib" / "tictactoe" / kModule};
}

}  // namespace

std::unique_ptr<VideoSink> open_video(const fs::path& file, platform::Micros from, std::optional<platform::Micros> to,
                                      int scale)
{
    void* module = nullptr;
    std::string looked;
    for (const fs::path& place : module_places()) {
        std::error_code error;
        if (!fs::exists(place, error)) {
            looked += (looked.empty() ? "" : ", ") + place.string();
            continue;
        }
        // Loaded for the rest of the run: the video's code runs until the program ends.
        module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            throw std::runtime_error("--video: " + place.string() + " cannot be loaded: " + ::dlerror());
        break;
    }
    if (module == nullptr)
        throw std::runtime_error("--video: this tictactoe-replay has no video module (looked for " + looked +
                                 "; it is built where FFmpeg's libraries are, libavcodec-dev and libavformat-dev)");
    const auto open = reinterpret_cast<OpenVideo>(::dlsym(module, "ttt_open_video"));
    if (open == nullptr)
        throw std::runtime_error("--video: the video module has no ttt_open_video");
    std::array<char, 512> error{};
    VideoSink* video = open(file.c_str(), from, to ? *to : -1, scale, error.data(), error.size());
    if (video == nullptr)
        throw std::runtime_error(error.data());
    return std::unique_ptr<VideoSink>(video);
}

}  // namespace replay
