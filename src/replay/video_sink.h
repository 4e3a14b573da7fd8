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
    // The run ended at `at`; throws std::runtime_error when the video could not be finished.
    virtual void finish(platform::Micros at) = 0;
};

// The video writer lives in a module of its own, tictactoe-video.so, beside the program
// or in its lib/tictactoe folder, loaded only for --video: FFmpeg's libraries, a hundred
// and more, would otherwise be loaded at every start of every replay. Opens `file` for
// the run from `from` to `to` (or its end), each screen pixel `scale` x `scale`. Throws
// std::runtime_error saying why when there is no module or the file cannot be made.
std::unique_ptr<VideoSink> open_video(const std::filesystem::path& file, platform::Micros from,
                                      std::optional<platform::Micros> to, int scale);

}  // namespace replay
