#pragma once

#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "support/x_session.h"

namespace e2e {

// A rectangle of the game's 640x480 screen, edges included.
struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

inline constexpr Area kWholeScreen{0, 0, 639, 479};

// A screenshot of the game's window read as the game's screen: each game pixel is the
// block of window pixels the scaling made of it.
class Screen {
public:
    explicit Screen(Shot shot);

    int scale() const { return scale_; }
    int window_width() const { return shot_.width; }
    int window_height() const { return shot_.height; }

    // The colour (0-15) of game pixel (x, y), or -1 when the window shows something
    // that is not one of the 16 colours there.
    int colour(int x, int y) const;
    std::size_t count(int colour, Area area) const;

    // Whether every game pixel is a solid block of one palette colour and the bars
    // around the picture are black: the scaling is whole and sharp.
    bool crisp(std::string& why) const;

    // The game pixels of `area`, apart from those in `except`, whose colour is not the
    // one `expected` holds; described for a failure message (empty when they agree).
    std::string differences(const platform::Framebuffer& expected, Area area,
                            const std::vector<Area>& except = {}) const;

    // The picture as the game's framebuffer (-1 pixels as colour 0), for saving.
    platform::Framebuffer as_frame() const;

private:
    Shot shot_;
    int scale_ = 1;
    int left_ = 0;
    int top_ = 0;
    std::vector<int> colours_;  // per game pixel
};

}  // namespace e2e
