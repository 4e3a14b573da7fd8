#include "platform/input/controller.h"

#include <cmath>

namespace platform {

namespace {

// A stick at rest reads a little off zero, and one pushed to an edge may lean: it
// points only when pushed past half way, and then in the nearest of eight directions.
constexpr double kStickDeadZone = 0.5;
constexpr double kTan22_5 = 0.41421356;

int sign(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

}  // namespace

Cell pointed_cell(const PadState& pad)
{
    const int across = (pad.right ? 1 : 0) - (pad.left ? 1 : 0);
    const int down = (pad.down ? 1 : 0) - (pad.up ? 1 : 0);
    if (pad.up || pad.down || pad.left || pad.right)
        return {1 + down, 1 + across};
    const double x = pad.stick_x;
    const double y = pad.stick_y;
    if (x * x + y * y < kStickDeadZone * kStickDeadZone)
        return {};
    // Eight sectors of 45 degrees: a stick points along an axis unless the other one is
    // past tan(22.5 degrees) of it.
    const auto along = [](double mine, double other) {
        return std::abs(mine) > kTan22_5 * std::abs(other) ? sign(mine) : 0;
    };
    return {1 + along(y, x), 1 + along(x, y)};
}

std::optional<Entry> pad_entry(PadButton button, const PadState& pad)
{
    switch (button) {
    case PadButton::a: return Entry::on(pointed_cell(pad));
    case PadButton::b:
    case PadButton::start: return Entry::press();
    case PadButton::other: break;
    }
    return std::nullopt;
}

}  // namespace platform
