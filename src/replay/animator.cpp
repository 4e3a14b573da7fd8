/*
 * Turns presented frames into GIF frames whose times count from `from_`. Frames before that moment
 * only overwrite one stored copy, which is used when no frame lands exactly on `from_`.
 */
#include "replay/animator.h"

#include <algorithm>
#include <stdexcept>

namespace replay {

Animator::Animator(const std::filesystem::path& file, platform::Micros from, std::optional<platform::Micros> to)
    : gif_(file), from_(from), to_(to)
{}

void Animator::presented(const platform::Framebuffer& frame, platform::Micros at)
{
    if (to_ && at >= *to_)
        return;
    if (at < from_) {
        if (!before_)
            before_ = std::make_unique<platform::Framebuffer>();
        before_->pixels = frame.pixels;
        return;
    }
    // With from_ at 5000, frames at 3000 and 7000 add the stored one at 0 and the new one at 2000.
    // A frame at exactly 5000 takes time 0 itself, so the stored one is not needed.
    if (!started_ && before_ && at > from_)
        gif_.add(*before_, 0);
    started_ = true;
    gif_.add(frame, at - from_);
}

void Animator::finish(platform::Micros at)
{
    if (!started_) {
        if (!before_ || at < from_)
            throw std::runtime_error("the run showed no screen to animate (it ended at " + std::to_string(at / 1000) +
                                     " ms)");
        gif_.add(*before_, 0);
    }
    gif_.finish((to_ ? std::min(*to_, at) : at) - from_);
}

}  // namespace replay
