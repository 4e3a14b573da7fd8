/*
 * Turns SDL's key presses and text input into PC key strokes. A press is sorted by map_key_down
 * into one of three outcomes: a key delivered at once, nothing, or a wait for the text event that
 * carries its character. KeyTranslator remembers that outcome, so text() stays silent when the
 * press has already been dealt with and otherwise converts the UTF-8 to code page 437. This needs
 * each press to reach key_down() before its text reaches text().
 */
#include "platform/input/key_map.h"

#include <array>
#include <cstdint>

#include "platform/keyboard/pc_keys.h"

namespace platform::sdl {
namespace {

using pc::character;
using pc::extended;

constexpr KeyDown deliver(KeyStroke key) { return KeyDown{KeyDown::Kind::deliver, key}; }
// Unlike await_text, this also claims the text of the press, so a character SDL sends for it types
// nothing.
constexpr KeyDown drop() { return KeyDown{KeyDown::Kind::drop, {}}; }
constexpr KeyDown await_text() { return KeyDown{KeyDown::Kind::await_text, {}}; }

// The grey keys and the function keys.
std::optional<KeyStroke> extended_key(SDL_Scancode code)
{
    switch (code) {
    case SDL_SCANCODE_UP: return extended(pc::kUp);
    case SDL_SCANCODE_DOWN: return extended(pc::kDown);
    case SDL_SCANCODE_LEFT: return extended(pc::kLeft);
    case SDL_SCANCODE_RIGHT: return extended(pc::kRight);
    case SDL_SCANCODE_HOME: return extended(pc::kHome);
    case SDL_SCANCODE_END: return extended(pc::kEnd);
    case SDL_SCANCODE_PAGEUP: return extended(pc::kPgUp);
    case SDL_SCANCODE_PAGEDOWN: return extended(pc::kPgDn);
    case SDL_SCANCODE_INSERT: return extended(pc::kIns);
    case SDL_SCANCODE_DELETE: return extended(pc::kDel);
    case SDL_SCANCODE_F11: return pc::function_key(11);
    case SDL_SCANCODE_F12: return pc::function_key(12);
    default: break;
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
        // F1 to F10 have consecutive scancodes: F5 lies 4 after F1 and gives 1 + 4 = 5.
        return pc::function_key(1 + (code - SDL_SCANCODE_F1));
    }
    return std::nullopt;
}

// The keypad: digits (and the point) with Num Lock on, the extended keys printed
// under them with it off. Shift inverts Num Lock, as on a PC. The middle key has no
// extended meaning and gives nothing.
std::optional<KeyDown> keypad(SDL_Scancode code, std::uint16_t mod)
{
    struct Pad {
        SDL_Scancode code;
        char digit;
        std::uint8_t scan;  // 0: none
    };
    // clang-format off
    static constexpr std::array<Pad, 11> kPad = {{
        {SDL_SCANCODE_KP_0, '0', pc::kIns}, {SDL_SCANCODE_KP_1, '1', pc::kEnd},
        {SDL_SCANCODE_KP_2, '2', pc::kDown}, {SDL_SCANCODE_KP_3, '3', pc::kPgDn},
        {SDL_SCANCODE_KP_4, '4', pc::kLeft}, {SDL_SCANCODE_KP_5, '5', 0},
        {SDL_SCANCODE_KP_6, '6', pc::kRight}, {SDL_SCANCODE_KP_7, '7', pc::kHome},
        {SDL_SCANCODE_KP_8, '8', pc::kUp}, {SDL_SCANCODE_KP_9, '9', pc::kPgUp},
        {SDL_SCANCODE_KP_PERIOD, '.', pc::kDel},
    }};
    // clang-format on
    if (code == SDL_SCANCODE_KP_ENTER) {
        return deliver(character(pc::kEnter));
    }
    for (const Pad& pad : kPad) {
        if (pad.code != code) {
            continue;
        }
        const bool num_lock = (mod & KMOD_NUM) != 0;
        const bool shift = (mod & KMOD_SHIFT) != 0;
        // Exactly one of the two must be on for a digit: Num Lock alone makes keypad 7 type '7',
        // while Num Lock with Shift, or neither, makes it Home.
        if (num_lock != shift) {
            return deliver(character(static_cast<std::uint8_t>(pad.digit)));
        }
        return pad.scan != 0 ? deliver(extended(pad.scan)) : drop();
    }
    return std::nullopt;  // the keypad's operators type their characters
}

bool is_modifier(SDL_Scancode code)
{
    // The scancodes from left Ctrl to right GUI are consecutive and cover both sides' Ctrl, Shift,
    // Alt and GUI keys.
    return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_MODE ||
        code == SDL_SCANCODE_CAPSLOCK || code == SDL_SCANCODE_NUMLOCKCLEAR || code == SDL_SCANCODE_SCROLLLOCK;
}

// The letter a key stands for: from the layout when it names one, else from the key's
// position (layouts without Latin letters).
std::optional<int> letter_index(const SDL_Keysym& key)
{
    // The layout goes first so that Ctrl follows the letter the layout gives: on a French keyboard
    // the key in the Q position gives 'a', hence index 0.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return key.sym - SDLK_a;
    }
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return key.scancode - SDL_SCANCODE_A;
    }
    return std::nullopt;
}

// Unicode code points of code page 437's characters 128-255.
// clang-format off
constexpr std::array<char32_t, 128> kCodePage437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

std::optional<std::uint8_t> code_page_437(char32_t c)
{
    if (c >= 0x20 && c < 0x7F) {
        return static_cast<std::uint8_t>(c);
    }
    // The index counts from character 128: U+00E9 stands at index 2 and becomes 130. Control
    // characters and 0x7F are not in the table, so they give nothing.
    for (std::size_t i = 0; i < kCodePage437High.size(); ++i) {
        if (kCodePage437High[i] == c) {
            return static_cast<std::uint8_t>(128 + i);
        }
    }
    return std::nullopt;
}

// Decodes one UTF-8 sequence at `pos`; a malformed one yields U+FFFD and moves one byte.
char32_t next_code_point(std::string_view s, std::size_t& pos)
{
    // The caller keeps `pos` below the size, since the lead byte is read without a check. For the
    // bytes C3 A9 the lead leaves 3, and (3 << 6) | 0x29 is 0xE9.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text is caught here, before the loop below could read
    // past it. Moving one byte only lets decoding pick up again at the next lead byte.
    if (pos + static_cast<std::size_t>(length) > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    pos += static_cast<std::size_t>(length);
    return c;
}

}  // namespace

KeyDown map_key_down(const SDL_Keysym& key)
{
    const SDL_Scancode code = key.scancode;
    const std::uint16_t mod = key.mod;

    // Modifiers are sorted out before the Alt and Ctrl branches: a press of Ctrl may carry its own
    // bit in `mod`, and would end there as a drop that claims the text.
    if (is_modifier(code)) {
        return await_text();
    }
    // The keypad, the grey keys and the four keys below are settled before Alt and Ctrl are looked
    // at, so they give the same stroke with either held.
    if (const auto pad = keypad(code, mod)) {
        return *pad;
    }
    if (const auto key = extended_key(code)) {
        return deliver(*key);
    }
    switch (code) {
    case SDL_SCANCODE_RETURN: return deliver(character(pc::kEnter));
    case SDL_SCANCODE_ESCAPE: return deliver(character(pc::kEsc));
    case SDL_SCANCODE_BACKSPACE: return deliver(character(pc::kBackspace));
    case SDL_SCANCODE_TAB: return deliver(character(pc::kTab));
    default: break;
    }
    // Only the left Alt counts here; with the right one a key goes on to the tests below, and can
    // still type its character. Alt is tested before Ctrl, so Ctrl with left Alt and A is Alt+A.
    // Letters and digits go by position, whatever the layout.
    if (mod & KMOD_LALT) {
        if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
            return deliver(pc::alt_letter(code - SDL_SCANCODE_A));
        }
        if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {  // SDL orders them 1-9, then 0
            // The key 1 gives (0 + 1) % 10 = 1, and the key 0, ninth after it, gives (9 + 1) % 10
            // = 0.
            return deliver(pc::alt_digit((code - SDL_SCANCODE_1 + 1) % 10));
        }
        return drop();
    }
    if (mod & KMOD_CTRL) {
        if (const auto letter = letter_index(key)) {
            // Ctrl with a letter is the letter's place in the alphabet: Ctrl+A is 1, Ctrl+C is 3
            // and Ctrl+Z is 26.
            return deliver(character(static_cast<std::uint8_t>(1 + *letter)));
        }
        return drop();
    }
    return await_text();
}

bool is_fullscreen_toggle(const SDL_Keysym& key)
{
    // Either Alt will do. map_key_down gives a plain Enter for the same press, so a caller that
    // wants the toggle has to ask here before it delivers the key.
    return (key.mod & KMOD_ALT) != 0 && (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER);
}

ByEarKey by_ear_key(const SDL_Keysym& key)
{
    // Either Alt turns the arrows into these commands; without it they stay keys of the game.
    // Scroll Lock and Ctrl need no Alt.
    const bool alt = (key.mod & KMOD_ALT) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_SCROLLLOCK: return ByEarKey::board;
    case SDL_SCANCODE_DOWN: return alt ? ByEarKey::board : ByEarKey::none;
    case SDL_SCANCODE_UP: return alt ? ByEarKey::repeat : ByEarKey::none;
    case SDL_SCANCODE_LEFT: return alt ? ByEarKey::cell_before : ByEarKey::none;
    case SDL_SCANCODE_RIGHT: return alt ? ByEarKey::cell_after : ByEarKey::none;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return ByEarKey::stop;
    default: return ByEarKey::none;
    }
}

std::vector<KeyStroke> map_text(std::string_view utf8)
{
    std::vector<KeyStroke> keys;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // next_code_point moves `pos` by at least one byte, so the loop ends on malformed text
        // too. U+FFFD is not in code page 437, so broken bytes are left out like any character
        // without a code.
        if (const auto code = code_page_437(next_code_point(utf8, pos))) {
            keys.push_back(character(*code));
        }
    }
    return keys;
}

std::optional<KeyStroke> KeyTranslator::key_down(const SDL_Keysym& key)
{
    const KeyDown down = map_key_down(key);
    // Set anew at every press, so a claim lasts until the next one. A dropped press claims its
    // text as a delivered one does; otherwise Enter or Alt+A could type a second key.
    text_claimed_ = down.kind != KeyDown::Kind::await_text;
    if (down.kind == KeyDown::Kind::deliver) {
        return down.key;
    }
    return std::nullopt;
}

void KeyTranslator::claim_text() { text_claimed_ = true; }

std::vector<KeyStroke> KeyTranslator::text(std::string_view utf8)
{
    // The claim is not used up here: if several text events follow one claimed press, each of them
    // gives nothing.
    if (text_claimed_) {
        return {};
    }
    return map_text(utf8);
}

}  // namespace platform::sdl
