#pragma once

#include <vector>

#include "platform/framebuffer.h"
#include "platform/sdl/scaling.h"

namespace platform::sdl {

// The changed tiles as rectangles: side by side changed tiles make one rectangle, and
// rectangles of the same width stacked on each other make one. A program that moves a
// ring and flashes a word changes a few tiles a step, so sending only those to the
// window costs little however large the window is.
std::vector<Rect> changed_areas(const FrameChanges& changes);
// The same into `areas`, whose storage a showing after another uses again.
void changed_areas(const FrameChanges& changes, std::vector<Rect>& areas);

}  // namespace platform::sdl
