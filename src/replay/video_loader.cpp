#include "replay/video_sink.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace replay {

namespace {

namespace fs = std::filesystem;

using OpenVideo = VideoSink* (*)(const char*, long long, long long, int, int, char*, std::size_t);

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

// Reads exactly `size` bytes at `offset`; false at the end of the file or on an error.
bool read_at(int fd, void* data, std::size_t size, off_t offset)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const auto n = ::pread(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Why the file at `place` is no module to load, or empty when it is one: a plain file
// (the loader would wait for ever on a pipe) and a shared object of this machine's kind
// that holds every byte its program headers map. The loader maps a file whose end was
// cut off as if it were whole, and the first touch past its end kills the program with
// SIGBUS; a file that holds all it maps fails, if at all, with a message.
std::string why_not_a_module(const fs::path& place)
{
    const int fd = ::open(place.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat about {};
    if (::fstat(fd, &about) != 0)
        return std::strerror(errno);
    if (!S_ISREG(about.st_mode))
        return "not a regular file";
    const auto size = static_cast<std::uint64_t>(about.st_size);
    ElfW(Ehdr) header{};
    if (!read_at(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not a shared object";
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(ElfW(Phdr)))
        return "not a shared object of this machine";
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (header.e_phoff > size || segments.size() * sizeof(ElfW(Phdr)) > size - header.e_phoff ||
        !read_at(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(header.e_phoff)))
        return "cut short";
    for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
            return "cut short";
    return {};
}

}  // namespace

std::unique_ptr<VideoSink> open_video(const fs::path& file, platform::Micros from, std::optional<platform::Micros> to,
                                      int scale, int quit_fd)
{
    void* module = nullptr;
    std::string looked;
    for (const fs::path& place : module_places()) {
        std::error_code error;
        if (!fs::exists(place, error)) {
            looked += (looked.empty() ? "" : ", ") + place.string();
            continue;
        }
        if (const std::string why = why_not_a_module(place); !why.empty())
            throw std::runtime_error("--video: " + place.string() + " cannot be loaded: " + why);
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
    VideoSink* video = open(file.c_str(), from, to ? *to : -1, scale, quit_fd, error.data(), error.size());
    if (video == nullptr) {
        if (error[0] == '\0')
            throw std::bad_alloc();
        throw std::runtime_error(error.data());
    }
    return std::unique_ptr<VideoSink>(video);
}

}  // namespace replay
