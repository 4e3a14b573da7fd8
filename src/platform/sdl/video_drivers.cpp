/*
 * Narrows the drivers SDL probes by setting its hint, which must happen before video starts.
 * choose_video_drivers collects SDL's driver names and the environment, and video_drivers_to_try
 * filters what it is given. An empty list leaves the hint unset and SDL's own probing unchanged.
 */
#include "platform/sdl/video_drivers.h"

#include <SDL_hints.h>
#include <SDL_stdinc.h>
#include <SDL_video.h>

#include <algorithm>
#include <cstddef>

#include "platform/sdl/display_driver.h"

namespace platform::sdl {

namespace {

bool is_wayland(std::string_view driver) { return driver == "wayland"; }  // as SDL names it

}  // namespace

std::string video_drivers_to_try(const std::vector<std::string>& drivers, std::string_view wayland_display)
{
    if (!wayland_display.empty() || std::none_of(drivers.begin(), drivers.end(), is_wayland)) {
        return {};
    }
    std::string list;
    for (const std::string& driver : drivers) {
        // Wayland and x11 without a Wayland display give "x11"; if no driver passes, the list
        // stays empty.
        if (is_wayland(driver) || !is_real_display(driver, "")) {
            continue;
        }
        if (!list.empty()) {
            list += ',';
        }
        list += driver;
    }
    return list;
}

void choose_video_drivers()
{
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
        return;
    }
    const int count = SDL_GetNumVideoDrivers();
    std::vector<std::string> drivers;
    // Clamped before the cast: a negative error count would become an enormous size to reserve.
    drivers.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        drivers.emplace_back(SDL_GetVideoDriver(i));
    }
    const char* wayland_display = SDL_getenv("WAYLAND_DISPLAY");
    if (const std::string list = video_drivers_to_try(drivers, wayland_display ? wayland_display : ""); !list.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    }
}

}  // namespace platform::sdl
