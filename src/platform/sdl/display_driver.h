#pragma once

#include <string_view>

namespace platform::sdl {

// Whether the video driver SDL settled on shows anything to a person. Without a
// display SDL falls back to drivers that draw into memory; those count only when the
// user asked for them by name (SDL_VIDEODRIVER, a comma-separated list).
bool is_real_display(std::string_view driver, std::string_view requested);

// Whether two driver names are the same, as SDL compares them (case aside).
bool same_driver(std::string_view a, std::string_view b);

}  // namespace platform::sdl
