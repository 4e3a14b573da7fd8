#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

// The codes a PC keyboard puts into its buffer, in one table that every host's key
// mapping is made from: the SDL window's, the terminal's, the replay tool's key names
// (and, checked against it by a test, the web page's).
namespace platform::pc {

// Scan codes: the second code a program reads after the 0 of an extended key.
// clang-format off
enum Scan : std::uint8_t {
    kShiftTab = 15,
    kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
    kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
    kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
    kAlt1 = 120,  // Alt+1 ... Alt+9 are 120 ... 128, Alt+0 is 129
    kAltMinus = 130, kAltEquals = 131,
    kF11 = 133, kF12 = 134,
};
// clang-format on

// Character codes of the keys that type a control character.
enum Control : std::uint8_t {
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kEsc = 27,
    kSpace = 32,
};

constexpr KeyStroke character(std::uint8_t code) { return KeyStroke{code, 0}; }
constexpr KeyStroke extended(std::uint8_t scan) { return KeyStroke{0, scan}; }

// The scan codes of the letter keys A-Z, which Alt+letter delivers as an extended key.
// clang-format off
inline constexpr std::array<std::uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};
// clang-format on

// Alt with a letter (0-25 for A-Z) or a digit key (0-9).
constexpr KeyStroke alt_letter(int index) { return extended(kLetterScan[static_cast<std::size_t>(index)]); }
constexpr KeyStroke alt_digit(int digit)
{
    return extended(static_cast<std::uint8_t>(digit == 0 ? kAlt1 + 9 : kAlt1 + digit - 1));
}

// F1 ... F12 (n from 1 to 12).
constexpr KeyStroke function_key(int n)
{
    return extended(static_cast<std::uint8_t>(n <= 10 ? kF1 + n - 1 : kF11 + n - 11));
}

// The keys that have a name, as key scripts and recordings write them.
struct NamedKey {
    std::string_view name;
    KeyStroke key;
};

// clang-format off
inline constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"enter", character(kEnter)}, {"esc", character(kEsc)}, {"space", character(kSpace)},
    {"tab", character(kTab)}, {"backspace", character(kBackspace)},
    {"up", extended(kUp)}, {"down", extended(kDown)}, {"left", extended(kLeft)},
    {"right", extended(kRight)}, {"home", extended(kHome)}, {"end", extended(kEnd)},
    {"pgup", extended(kPgUp)}, {"pgdn", extended(kPgDn)}, {"ins", extended(kIns)},
    {"del", extended(kDel)},
    {"f1", function_key(1)}, {"f2", function_key(2)}, {"f3", function_key(3)},
    {"f4", function_key(4)}, {"f5", function_key(5)}, {"f6", function_key(6)},
    {"f7", function_key(7)}, {"f8", function_key(8)}, {"f9", function_key(9)},
    {"f10", function_key(10)}, {"f11", function_key(11)}, {"f12", function_key(12)},
}};
// clang-format on

// The key a name stands for (in any case), if it names one.
std::optional<KeyStroke> named_key(std::string_view name);

// The name of a key, if it has one: the inverse of named_key.
std::optional<std::string_view> key_name(KeyStroke key);

}  // namespace platform::pc
