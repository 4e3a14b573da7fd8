#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/framebuffer.h"
#include "platform/host.h"

namespace replay {

// Where a replay's screens and speaker go for --video (see video.h for what is made of
// them).
class VideoSink {
public:
    virtual ~VideoSink() = default;
    virtual void presented(const platform::Framebuffer& frame, platform::Micros at) = 0;
    virtual void tone(unsigned hz, platform::Micros at) = 0;
    virtual void silence(platform::Micros at) = 0;
    // The run ended at `at`; throws std::runtime_error when the video could not be
    // finished. After a quit was asked (see open_video) it returns at once and leaves
    // no file: the caller ends the run as a quit.
    virtual void finish(platform::Micros at) = 0;
};

// The video writer lives in a module of its own, tictactoe-video.so, beside the program
// or in its lib/tictactoe folder, loaded only for --video: FFmpeg's libraries, a hundred
// and more, would otherwise be loaded at every start of every replay. Opens `file` for
// the run from `from` to `to` (or its end), each screen pixel `scale` x `scale`. Once
// `quit_fd` becomes readable (a quit was asked: see platform::QuitSignals::ready_fd) the
// video does no more work, however much of it is left: a long quiet stretch is many
// frames to encode, and a quit ends the run at its next wait. Throws
// std::runtime_error saying why when there is no module, it cannot be loaded, or the
// file cannot be made.
std::unique_ptr<VideoSink> open_video(const std::filesystem::path& file, platform::Micros from,
                                      std::optional<platform::Micros> to, int scale, int quit_fd = -1);

}  // namespace replay
