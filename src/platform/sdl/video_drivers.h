#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::sdl {

// The video drivers SDL is to try, as its hint's comma-separated list, given SDL's own
// drivers in its order of trying; empty for SDL's own choice. Without a Wayland display
// named (WAYLAND_DISPLAY), SDL's probe connects to the default socket all the same, and
// libwayland says on standard error that XDG_RUNTIME_DIR is not set where it is not (a
// root shell, CI): a line beside the game's report that there is no display. So Wayland
// is tried only where one is named. The drivers that draw into memory stay out of the
// list too: named there, they would count as asked for (is_real_display).
std::string video_drivers_to_try(const std::vector<std::string>& drivers, std::string_view wayland_display);

// That choice, as SDL's hint, where the user named no drivers (SDL_VIDEODRIVER): before
// SDL starts its video.
void choose_video_drivers();

}  // namespace platform::sdl
