#pragma once

#include <ctime>
#include <filesystem>

#include <SDL_keyboard.h>

#include "platform/framebuffer.h"

namespace platform::sdl {

// Print Screen, with or without modifiers, and Ctrl+F5 (the key DOS emulators save the
// screen with, for desktops that keep Print Screen for their own tool): the host takes
// them for itself.
bool is_screenshot_key(const SDL_Keysym& key);

// The screenshot key: the picture the game drew, as a 640x480 PNG through the 16-colour
// palette, pixel for pixel. Returns the file written, or an empty path when it could
// not be saved (the reason is reported on standard error).
std::filesystem::path save_screenshot(const Framebuffer& frame);

// The user's pictures folder (XDG_PICTURES_DIR in user-dirs.dirs), else the current
// folder.
std::filesystem::path pictures_folder();

// The name for a picture taken at `when` (local time): tictactoe-YYYY-MM-DD-HHMMSS.png,
// then -2, -3, ... for further pictures in the same second (`attempt` 1, 2, ...).
std::filesystem::path screenshot_name(std::time_t when, int attempt);

}  // namespace platform::sdl
