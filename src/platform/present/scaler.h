#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/present/presenter.h"
#include "platform/present/scaling.h"

namespace platform::sdl {

// Where the screen's pixels from `first` (inclusive) to `last` (exclusive) land in a
// scaled copy `scaled` pixels long, when scaled pixel d shows screen pixel
// d * screen / scaled: the range of scaled pixels, [begin, end).
struct Span {
    int begin = 0, end = 0;
};
Span scaled_span(int first, int last, int screen, int scaled);

// The screen placed in a window of some size (see screen_rect) and scaled into its
// pixels, a rectangle of the screen at a time.
class Scaler {
public:
    // A window of w x h pixels.
    void fit(int w, int h);
    Rect place() const { return place_; }  // where the screen is in the window

    // Where the screen's `area` lands in the window: nothing when it covers no window pixel.
    std::optional<SDL_Rect> window_rect(const Rect& area) const;
    // The window pixels that show the screen's `area`, written from `out`, the first of
    // window_rect(area), in the window pixels `colours` of the 16 colours.
    void scale(const Framebuffer& frame, const Rect& area, const std::array<std::uint32_t, 16>& colours,
               Image out) const;

private:
    Rect place_;
    int scale_ = 0;  // the whole multiple, 0 when the screen is shrunk or stretched
    std::vector<int> source_column_;  // the screen column each column of place_ shows
    std::vector<int> source_row_;  // the screen row each row of place_ shows
};

}  // namespace platform::sdl
