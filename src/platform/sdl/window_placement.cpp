/*
 * Works out by arithmetic alone how large the window opens and where, leaving the SDL calls to the
 * caller. place_window picks a display, has window_area size the window for its usable part, then
 * keeps the remembered position or centres the window. The fitted flag set on the way later
 * decides, in sized_by_display, whether the size follows the display.
 */
#include "platform/sdl/window_placement.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace platform::sdl {

namespace {

// Enough of a window to take it by its title bar and pull it back.
constexpr int kGraspable = 64;

// The length two spans share, negative when a gap lies between them. A window at x 1900, 640 wide,
// on a display from 0 to 1920 shares min(2540, 1920) - 1900 = 20, too little to grasp.
int overlap(int a_begin, int a_length, int b_begin, int b_length)
{
    return std::min(a_begin + a_length, b_begin + b_length) - std::max(a_begin, b_begin);
}

bool seen_on(const Rect& window, const Rect& display)
{
    return overlap(window.x, window.w, display.x, display.w) >= kGraspable &&
        overlap(window.y, window.h, display.y, display.h) >= kGraspable;
}

Rect centred_in(const Rect& area, int w, int h)
{
    // An area smaller than the window gives an offset before its edge: 640 in a width of 600
    // starts at -20, so both sides are cut alike.
    return Rect{area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

WindowArea window_area(const Settings& settings, int area_width, int area_height)
{
    const int most = window_scale(area_width, area_height);
    if (settings.window_size) {
        // The game's own screen is the least a window is made: the window cannot be smaller.
        const int w = std::max(Framebuffer::width, std::min(settings.window_size->width, area_width));
        // The minimum is applied last, so it wins over the area. A remembered 1000x400 in
        // 1920x1080 becomes 1000x480 and is not marked as fitted, since neither side shrank.
        const int h = std::max(Framebuffer::height, std::min(settings.window_size->height, area_height));
        return {w, h, w < settings.window_size->width || h < settings.window_size->height};
    }
    const int scale = settings.scale == Settings::kFit ? most : std::min(settings.scale, most);
    return {Framebuffer::width * scale, Framebuffer::height * scale, scale < settings.scale};
}

Placement place_window(const Settings& settings, const std::vector<DisplayArea>& displays)
{
    Placement placement;
    if (displays.empty()) {
        placement.inside = Rect{0, 0, Framebuffer::width, Framebuffer::height};
        return placement;
    }
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    const auto within = settings.display >= 0 && static_cast<std::size_t>(settings.display) < displays.size();
    placement.display = within ? settings.display : 0;
    const DisplayArea& area = displays[static_cast<std::size_t>(placement.display)];

    const WindowArea size = window_area(settings, area.usable.w, area.usable.h);
    placement.fitted = size.fitted;
    if (settings.window_position) {
        const Rect there{settings.window_position->x, settings.window_position->y, size.w, size.h};
        if (std::any_of(displays.begin(), displays.end(),
                        [&](const DisplayArea& d) { return seen_on(there, d.bounds); })) {
            placement.inside = there;
            placement.centred = false;
            return placement;
        }
        placement.display = 0;  // nowhere to be seen: the first display's middle
    }
    const Rect& usable = displays[static_cast<std::size_t>(placement.display)].usable;
    // Sized again because the display may just have changed to the first, whose usable part can
    // differ; otherwise this repeats the earlier result.
    const WindowArea there = window_area(settings, usable.w, usable.h);
    placement.fitted = there.fitted;
    placement.inside = centred_in(usable, there.w, there.h);
    return placement;
}

bool sized_by_display(const Settings& settings, const Placement& placement)
{
    // A remembered size takes precedence over the scale, as in window_area, so kFit counts only
    // without one.
    return placement.fitted || (!settings.window_size && settings.scale == Settings::kFit);
}

std::string fitted_note(const Settings& settings, const Rect& display, int opened_width, int opened_height)
{
    const std::string asked = settings.window_size
        ? "window size " + size_text(settings.window_size->width, settings.window_size->height)
        : "scale " + std::to_string(settings.scale);
    return asked + " is larger than the display (" + size_text(display.w, display.h) + "); the window opens at " +
        size_text(opened_width, opened_height);
}

}  // namespace platform::sdl
