#pragma once

#include <filesystem>

#include "platform/framebuffer.h"

namespace platform {

// A framebuffer as a PNG picture in the standard 16 colours (an indexed-colour file).
// Both throw std::runtime_error with the file's name and the reason on failure;
// reading also refuses a picture of another size or with a colour outside the 16.
void write_png(const Framebuffer& frame, const std::filesystem::path& file);
Framebuffer read_png(const std::filesystem::path& file);

}  // namespace platform
