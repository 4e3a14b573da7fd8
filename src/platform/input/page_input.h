#pragma once

#include <optional>

#include "platform/entry.h"
#include "platform/host.h"

namespace platform {

// What the page hands in, one number each (web_host.js, taps.js): a key as ascii | scan
// << 8; a tap or a pad's cell as kCellInput | row << 4 | col; a tap that names no cell
// as kPressInput; a controller's button press as kPadInput | button << 24 | d-pad << 16
// | (stick x + 128) << 8 | (stick y + 128), the d-pad as up 1, down 2, left 4, right 8,
// the stick from -127 to 127, the button as A 0, B 1, Start 2, any other 3. A
// controller's press goes through the mapping every host shares (keyboard/controller.h).
inline constexpr int kCellInput = 0x10000;
inline constexpr int kPressInput = 0x20000;
inline constexpr int kPadInput = 0x40000000;

struct PageInput {
    std::optional<KeyStroke> key;
    std::optional<Entry> entry;
};

PageInput page_input(int code);

}  // namespace platform
