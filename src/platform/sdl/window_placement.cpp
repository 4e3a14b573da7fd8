#include "platform/sdl/window_placement.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace platform::sdl {

namespace {

// Enough of a window to take it by its title bar and pull it back.
constexpr int kGraspable = 64;

int overlap(int a_begin, int a_length, int b_begin, int b_length)
{
    return std::min(a_begin + a_length, b_begin + b_length) - std::max(a_begin, b_begin);
}

bool seen_on(const Rect& window, const Rect& display)
{
    return overlap(window.x, window.w, display.x, display.w) >= kGraspable &&
        overlap(window.y, window.h, display.y, display.h) >= kGraspable;
}

Rect centred_in(const Rect& area, int w, int h) { return Rect{area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h}; }

}  // namespace

Placement place_window(const Settings& settings, const std::vector<DisplayArea>& displays)
{
    Placement placement;
    if (displays.empty()) {
        placement.inside = Rect{0, 0, Framebuffer::width, Framebuffer::height};
        return placement;
    }
    const auto within = settings.display >= 0 && static_cast<std::size_t>(settings.display) < displays.size();
    placement.display = within ? settings.display : 0;
    const DisplayArea& area = displays[static_cast<std::size_t>(placement.display)];

    int w = 0;
    int h = 0;
    if (settings.window_size) {
        w = settings.window_size->width;
        h = settings.window_size->height;
    } else {
        const int scale = settings.scale != Settings::kFit ? settings.scale : window_scale(area.usable.w, area.usable.h);
        w = Framebuffer::width * scale;
        h = Framebuffer::height * scale;
    }

    if (settings.window_position) {
        const Rect there{settings.window_position->x, settings.window_position->y, w, h};
        if (std::any_of(displays.begin(), displays.end(), [&](const DisplayArea& d) { return seen_on(there, d.bounds); })) {
            placement.inside = there;
            placement.centred = false;
            return placement;
        }
        placement.display = 0;  // nowhere to be seen: the first display's middle
    }
    placement.inside = centred_in(displays[static_cast<std::size_t>(placement.display)].usable, w, h);
    return placement;
}

}  // namespace platform::sdl
