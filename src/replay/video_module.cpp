// The entry point of tictactoe-video.so, the module the replay loads for --video.
#include <cstring>
#include <exception>
#include <new>

#include "replay/video.h"

extern "C" {

// A new video writer, or nullptr with the reason in `error` (never more than its size;
// empty when memory ran out). `to` below 0 means the end of the run; `quit_fd` is -1 or
// a descriptor that becomes readable when a quit is asked.
__attribute__((visibility("default"))) replay::VideoSink* ttt_open_video(const char* file, long long from, long long to,
                                                                         int scale, int quit_fd, char* error,
                                                                         std::size_t error_size)
{
    try {
        return new replay::Video(file, from, to < 0 ? std::nullopt : std::optional<platform::Micros>(to), scale,
                                 quit_fd);
    } catch (const std::bad_alloc&) {
        error[0] = '\0';
        return nullptr;
    } catch (const std::exception& failure) {
        std::strncpy(error, failure.what(), error_size - 1);
        error[error_size - 1] = '\0';
        return nullptr;
    }
}
}
