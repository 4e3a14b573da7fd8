/*
 * Unpacks the one number the page sends for an input into either a keystroke or a board entry,
 * with controller presses going through pad_entry.
 */
#include "platform/input/page_input.h"

#include "platform/input/controller.h"

namespace platform {

namespace {

PadButton pad_button(int code)
{
    switch ((code >> 24) & 3) {
    case 0: return PadButton::a;
    case 1: return PadButton::b;
    case 2: return PadButton::start;
    default: return PadButton::other;
    }
}

double stick(int byte) { return (byte - 128) / 127.0; }

}  // namespace

PageInput page_input(int code)
{
    // This test comes first because the d-pad's up and down share the bits of kCellInput and
    // kPressInput: A with up, 0x40018080, would otherwise pass for a tapped cell.
    if ((code & kPadInput) != 0) {
        const int dpad = (code >> 16) & 15;
        const PadState pad{(dpad & 1) != 0, (dpad & 2) != 0, (dpad & 4) != 0, (dpad & 8) != 0,
                           stick((code >> 8) & 255), stick(code & 255)};
        return {std::nullopt, pad_entry(pad_button(code), pad)};
    }
    if ((code & kPressInput) != 0)
        return {std::nullopt, Entry::press()};
    if ((code & kCellInput) != 0)
        return {std::nullopt, Entry::on({(code >> 4) & 3, code & 3})};
    return {KeyStroke{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>((code >> 8) & 0xFF)},
            std::nullopt};
}

}  // namespace platform
