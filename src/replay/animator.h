#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/framebuffer.h"
#include "platform/images/gif_file.h"
#include "platform/host.h"

namespace replay {

// The screens a replay shows between two moments, as an animated GIF: the screen
// shown at `from` first, then each one presented, until `to` or the end of the run.
class Animator {
public:
    Animator(const std::filesystem::path& file, platform::Micros from, std::optional<platform::Micros> to);

    void presented(const platform::Framebuffer& frame, platform::Micros at);
    // The run ended at `at`; throws std::runtime_error when nothing was shown at all.
    void finish(platform::Micros at);

private:
    platform::GifAnimation gif_;
    platform::Micros from_;
    std::optional<platform::Micros> to_;
    std::unique_ptr<platform::Framebuffer> before_;  // the last screen shown before `from`
    bool started_ = false;
};

}  // namespace replay
