#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "replay/video_sink.h"

namespace replay {

// The screens and the speaker of a stretch of a replay as a video, at 60 frames a
// second, each frame the screen a 60 Hz display shows at its moment, with the PC
// speaker's square wave at the very moments and lengths the program sounded it. The
// name says which kind: FILE.webm is WebM with VP9, lossless (the 16 colours stay
// hard-edged), and Opus, which every browser plays; FILE.mp4 is MP4 with H.264 and AAC,
// which every phone and chat plays, near-lossless rather than lossless, as those
// players want their colours at half the resolution.
class Video final : public VideoSink {
public:
    // Opens `file` for a video of the run from `from` to `to` (or its end), each screen
    // pixel a block of `scale` x `scale`; the work stops once `quit_fd` (-1 for none)
    // becomes readable. Throws std::runtime_error saying why the file cannot be made:
    // a name that is neither .webm nor .mp4, or a place that is not a plain file its
    // owner may write (see dos::Replacement).
    Video(const std::filesystem::path& file, platform::Micros from, std::optional<platform::Micros> to, int scale,
          int quit_fd = -1);
    ~Video() override;
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    void presented(const platform::Framebuffer& frame, platform::Micros at) override;
    void tone(unsigned hz, platform::Micros at) override;
    void silence(platform::Micros at) override;
    // The run ended at `at`: the last frames and the sound up to there, and the file is
    // finished. Throws std::runtime_error when it could not be written.
    void finish(platform::Micros at) override;

    static constexpr int kFramesPerSecond = 60;
    static constexpr int kSampleRate = 48'000;

private:
    struct Encoder;
    void frames_until(platform::Micros at);
    void sound_until(platform::Micros at);
    void advance(platform::Micros at);

    static constexpr platform::Micros kStep = 1'000'000;  // see advance()

    std::unique_ptr<Encoder> encoder_;
    platform::Micros from_;
    std::optional<platform::Micros> to_;
    platform::Micros advanced_;  // the frames and the sound are made up to here
    platform::Framebuffer shown_{};  // the screen the display shows now (black before the first)
    bool shown_changed_ = true;
    std::int64_t frames_ = 0;  // written so far
    std::int64_t samples_ = 0;
};

}  // namespace replay
