/*
 * Compares driver names without regard to case, and looks for the driver in use among the
 * requested ones, a name at a time.
 */
#include "platform/sdl/display_driver.h"

#include <SDL_stdinc.h>

#include <algorithm>

namespace platform::sdl {

bool same_driver(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return SDL_tolower(static_cast<unsigned char>(x)) == SDL_tolower(static_cast<unsigned char>(y));
           });
}

bool is_real_display(std::string_view driver, std::string_view requested)
{
    if (!same_driver(driver, "offscreen") && !same_driver(driver, "dummy")) {
        return true;
    }
    // For "x11,dummy" and the driver "dummy", the first pass compares "x11" and drops four
    // characters; the second finds no comma, so substr takes all that is left and matches.
    while (!requested.empty()) {
        const std::size_t comma = requested.find(',');
        if (same_driver(requested.substr(0, comma), driver)) {
            return true;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        requested.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace platform::sdl
