#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/narration.h"

namespace platform::sdl {

// What one key going down means to a PC program.
struct KeyDown {
    enum class Kind {
        deliver,  // `key` goes into the keyboard buffer; any text the key makes is dropped
        drop,  // nothing goes in, and any text the key makes is dropped as well
        await_text,  // nothing yet: the character, if any, comes with the key's text input
    };
    Kind kind = Kind::await_text;
    KeyStroke key{};
};

// Keys the PC keyboard delivers without a character: the control keys, Ctrl and Alt
// with a letter, the keypad, and the extended keys (0 then their scan code).
// Printable characters are left to text input, which knows the user's layout, Shift
// and Caps Lock. Only the left Alt is Alt: on many layouts the right one is AltGr,
// which types characters.
KeyDown map_key_down(const SDL_Keysym& key);

// Alt+Enter switches between the window and full screen; the game never sees it.
bool is_fullscreen_toggle(const SDL_Keysym& key);

// The keys for playing by ear, none of which the game can receive: the PC's keyboard
// never put Scroll Lock, a lone Ctrl or Alt with an arrow in the buffer a program
// reads. Scroll Lock or Alt+Down reads the whole board (every keyboard has the second);
// Alt+Left and Alt+Right the cell before or after the last asked about; Alt+Up says the
// last sentence again; Ctrl silences what is being said, as it does a screen reader.
using platform::ByEarKey;
ByEarKey by_ear_key(const SDL_Keysym& key);

// The characters of a text input event in the PC's character set (code page 437);
// characters it does not have are left out.
std::vector<KeyStroke> map_text(std::string_view utf8);

// Turns the key-down and text input events of one keyboard into keyboard-buffer
// entries, each key exactly once: a key-down that delivers (or drops) a key claims the
// text input events that follow it, up to the next key-down.
class KeyTranslator {
public:
    std::optional<KeyStroke> key_down(const SDL_Keysym& key);
    void claim_text();  // for a key-down the host handled itself (Alt+Enter)
    std::vector<KeyStroke> text(std::string_view utf8);

private:
    bool text_claimed_ = false;
};

}  // namespace platform::sdl
