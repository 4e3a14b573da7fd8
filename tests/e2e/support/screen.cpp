/*
 * Reads a window screenshot back as the game's own picture, so that tests can compare it with what
 * the game draws. The constructor works out the scale and margins and samples one window pixel per
 * game pixel into colours_, which the other methods read through colour(). A comparison by
 * differences() therefore sees one sample per block; crisp() goes back to the raw screenshot to
 * check the remaining pixels and the bars.
 */
#include "support/screen.h"

#include <algorithm>
#include <sstream>

namespace e2e {

namespace {

constexpr int kWidth = platform::Framebuffer::width;
constexpr int kHeight = platform::Framebuffer::height;

// The match is exact, so a shade blended by smooth scaling gives -1 instead of its nearest colour.
int palette_index(std::uint32_t rgb)
{
    for (std::size_t k = 0; k < platform::kPalette.size(); ++k) {
        if (platform::kPalette[k] == rgb) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

}  // namespace

Screen::Screen(Shot shot) : shot_(std::move(shot))
{
    // The tighter side decides the scale: 1600x1200 gives 2 with margins 160 and 120, and 1100x700
    // gives 1 with 230 and 110. The floor of 1 keeps crisp() from dividing by zero.
    scale_ = std::max(1, std::min(shot_.width / kWidth, shot_.height / kHeight));
    left_ = (shot_.width - kWidth * scale_) / 2;
    top_ = (shot_.height - kHeight * scale_) / 2;
    colours_.assign(static_cast<std::size_t>(kWidth * kHeight), -1);
    // A window smaller than the game's screen would put samples outside the screenshot, so every
    // colour stays -1.
    if (shot_.width < kWidth || shot_.height < kHeight) {
        return;
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Half a scale further in lands inside the block, away from its top left edge; at
            // scale 2 that is offset 1.
            const std::uint32_t rgb = shot_.at(left_ + x * scale_ + scale_ / 2, top_ + y * scale_ + scale_ / 2);
            colours_[static_cast<std::size_t>(y * kWidth + x)] = palette_index(rgb);
        }
    }
}

int Screen::colour(int x, int y) const
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
        return -1;
    }
    return colours_[static_cast<std::size_t>(y * kWidth + x)];
}

std::size_t Screen::count(int wanted, Area area) const
{
    std::size_t n = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            n += colour(x, y) == wanted;
        }
    }
    return n;
}

bool Screen::crisp(std::string& why) const
{
    std::ostringstream out;
    for (int wy = 0; wy < shot_.height; ++wy) {
        for (int wx = 0; wx < shot_.width; ++wx) {
            const int gx = (wx - left_) / scale_;
            const int gy = (wy - top_) / scale_;
            // Division rounds towards zero, so with left_ 160 and scale 2, window pixel 159 also
            // gives gx 0. The tests against left_ and top_ keep it in the bar.
            const bool inside = wx >= left_ && wy >= top_ && gx < kWidth && gy < kHeight;
            const std::uint32_t rgb = shot_.at(wx, wy);
            if (!inside) {
                if (rgb != 0) {
                    out << "the bar at window pixel (" << wx << ", " << wy << ") is not black";
                    why = out.str();
                    return false;
                }
                continue;
            }
            const int expected = colour(gx, gy);
            if (expected < 0 || palette_index(rgb) != expected) {
                out << "window pixel (" << wx << ", " << wy << ") differs from the rest of game pixel (" << gx << ", "
                    << gy << ")";
                why = out.str();
                return false;
            }
        }
    }
    return true;
}

std::string Screen::differences(const platform::Framebuffer& expected, Area area, const std::vector<Area>& except) const
{
    std::size_t wrong = 0;
    std::ostringstream first;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            if (std::any_of(except.begin(), except.end(), [&](const Area& a) { return a.contains(x, y); })) {
                continue;
            }
            const int shown = colour(x, y);
            const int drawn = expected.at(x, y);
            if (shown != drawn) {
                // Only the first five are described, but all are counted.
                if (wrong < 5) {
                    first << " (" << x << ", " << y << "): " << shown << " for " << drawn << ";";
                }
                ++wrong;
            }
        }
    }
    if (wrong == 0) {
        return {};
    }
    std::ostringstream out;
    out << wrong << " pixels differ, e.g." << first.str();
    return out.str();
}

platform::Framebuffer Screen::as_frame() const
{
    platform::Framebuffer frame;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            frame.set(x, y, static_cast<std::uint8_t>(std::max(0, colour(x, y))));
        }
    }
    return frame;
}

}  // namespace e2e
