#include <cstdint>
#include <utility>
#include <vector>

#include "platform/graphics/classic_numbers.h"
#include "platform/graphics/fill_patterns.h"
#include "platform/graphics/kernel.h"

namespace platform {

namespace {
constexpr std::uint8_t kBackground = BLACK;
}  // namespace

void GraphicsKernel::set_fill_style(int pattern, int colour)
{
    if (pattern < EMPTY_FILL || pattern > kLastFillPattern) {
        fail(grError);
        return;
    }
    fill_pattern_ = pattern;
    fill_colour_ = colour & 0xFF;
}

// Fills the area around (x, y) that is bounded by pixels of the border colour. The area
// spreads only to the four side neighbours, so any outline whose pixels touch by a side
// or a corner holds it. Whether a pixel belongs is decided by its colour before the fill
// and remembered apart from the screen: what the pattern paints (which may well be the
// border colour or the colour of the area itself) never changes the area.
void GraphicsKernel::flood_fill(int x, int y, int border)
{
    const Box box = clip_box();
    const std::int64_t sx = static_cast<std::int64_t>(x) + viewport_.left;
    const std::int64_t sy = static_cast<std::int64_t>(y) + viewport_.top;
    if (sx < box.left || sx > box.right || sy < box.top || sy > box.bottom) {
        return;
    }
    const auto border_colour = static_cast<std::uint8_t>(border & 0x0F);
    const auto fill_colour = static_cast<std::uint8_t>(fill_colour_ & 0x0F);
    const FillPattern& pattern = fill_pattern_bits(fill_pattern_);
    Framebuffer& frame = *frame_;

    std::vector<bool> seen(static_cast<std::size_t>(Framebuffer::width * Framebuffer::height));
    auto index = [](int px, int py) {
        return static_cast<std::size_t>(py) * Framebuffer::width + static_cast<std::size_t>(px);
    };
    auto inside = [&](int px, int py) { return !seen[index(px, py)] && frame.at(px, py) != border_colour; };

    std::vector<std::pair<int, int>> pending{{static_cast<int>(sx), static_cast<int>(sy)}};
    while (!pending.empty()) {
        const auto [px, py] = pending.back();
        pending.pop_back();
        if (!inside(px, py)) {
            continue;
        }
        int left = px, right = px;
        while (left > box.left && inside(left - 1, py)) {
            --left;
        }
        while (right < box.right && inside(right + 1, py)) {
            ++right;
        }
        for (int qx = left; qx <= right; ++qx) {
            seen[index(qx, py)] = true;
            frame.set(qx, py, pattern_bit(pattern, qx, py) ? fill_colour : kBackground);
        }
        for (const int qy : {py - 1, py + 1}) {
            if (qy < box.top || qy > box.bottom) {
                continue;
            }
            // one seed for each run of area pixels along the span
            bool in_run = false;
            for (int qx = left; qx <= right; ++qx) {
                const bool here = inside(qx, qy);
                if (here && !in_run) {
                    pending.emplace_back(qx, qy);
                }
                in_run = here;
            }
        }
    }
}

}  // namespace platform
