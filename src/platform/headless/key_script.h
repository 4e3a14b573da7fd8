#pragma once

#include <string_view>
#include <vector>

#include "platform/host.h"

namespace platform {

// A key and the moment (on the virtual clock) it is typed.
struct ScriptedKey {
    KeyStroke key;
    Micros at = 0;
};

// Reads a key script: tokens apart by blanks. A token is one character (that
// character's code), a key name (enter, esc, space, tab, backspace, up, down, left,
// right, home, end, pgup, pgdn, ins, del, f1..f12; any case), #N for the raw code N
// (0-255), or @MS: the keys after it are typed MS milliseconds after the start.
// Throws std::invalid_argument naming the token it cannot read, or a moment earlier
// than one before it.
std::vector<ScriptedKey> parse_key_script(std::string_view script);

}  // namespace platform
