#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/framebuffer.h"

namespace platform {

// An animated GIF of the screen, written as the frames come: the standard 16 colours
// exactly (the file's one colour table), looping for ever, each frame shown as a 50 Hz
// display shows it: from the first refresh at or after the moment it is given until
// the refresh of the next one, so no frame is shorter than the 2/100 s that browsers
// keep to, and the moments, whole refreshes, need no rounding. Only what changed is
// written, as one picture of the rectangle around it, with the pixels inside that did
// not change left transparent. The file takes the place of an older one only once it
// is complete (see dos::Replacement); an animation never finished leaves the old file
// as it was, and only a plain file is replaced. Throws std::runtime_error with the
// file's name and the reason on failure.
class GifAnimation {
public:
    explicit GifAnimation(const std::filesystem::path& file);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // `frame` is shown from `at_us` microseconds (from the animation's start, 0) on.
    // Moments must not go back; a frame like the one before only lengthens it, and one
    // replaced before the next refresh is never seen.
    void add(const Framebuffer& frame, std::int64_t at_us);
    // The last frame is shown until `end_us` (for one refresh at least); the file is
    // complete.
    void finish(std::int64_t end_us);

    struct Rectangle {
        int left = Framebuffer::width, top = Framebuffer::height, right = -1, bottom = -1;
        bool empty() const { return right < left; }
        int width() const { return right - left + 1; }
        int height() const { return bottom - top + 1; }
    };

private:
    struct File;
    void write_pending(std::int64_t until_us);
    void write_image(const Rectangle& area, int delay, bool changes_only);
    std::runtime_error failure(int gif_error) const;

    std::unique_ptr<File> file_;
    std::filesystem::path path_;
    std::unique_ptr<Framebuffer> shown_;  // what the file shows after its last frame
    std::unique_ptr<Framebuffer> pending_;  // given, its delay not yet known
    std::int64_t pending_at_ = 0;
    std::int64_t written_cs_ = 0;  // the delays written so far, in 1/100 s
    bool finished_ = false;
};

}  // namespace platform
