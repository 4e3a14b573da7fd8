#include "platform/keyboard/controller.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// A stick at rest reads a little off zero, and one pushed to an edge may lean: it
// points only when pushed past half way, and then in the nearest of eight directions.
constexpr double kStickDeadZone = 0.5;

int sign(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

}  // namespace

Cell pointed_cell(const PadState& pad)
{
    const int across = (pad.right ? 1 : 0) - (pad.left ? 1 : 0);
    const int down = (pad.down ? 1 : 0) - (pad.up ? 1 : 0);
    if (pad.up || pad.down || pad.left || pad.right)
        return {1 + down, 1 + across};
    if (std::hypot(pad.stick_x, pad.stick_y) < kStickDeadZone)
        return {};
    const double eighth = std::numbers::pi / 4;
    const double angle = std::round(std::atan2(pad.stick_y, pad.stick_x) / eighth) * eighth;
    const auto step = [](double v) { return sign(std::round(v)); };
    return {1 + step(std::sin(angle)), 1 + step(std::cos(angle))};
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
