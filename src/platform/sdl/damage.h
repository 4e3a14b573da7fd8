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

// Where the screen's pixels from `first` (inclusive) to `last` (exclusive) land in a
// scaled copy `scaled` pixels long, when scaled pixel d shows screen pixel
// d * screen / scaled: the range of scaled pixels, [begin, end).
struct Span {
    int begin = 0, end = 0;
};
Span scaled_span(int first, int last, int screen, int scaled);

}  // namespace platform::sdl
