/*
 * Turns a key script into keys with the moments they are typed. The parser goes through the text
 * once, carrying a current moment that starts at 0 and is stamped on each key until a later token
 * moves it. Names are looked up in a fixed table, and numbers go through one strict reader. The
 * first bad token throws, so no partial list is returned.
 */
#include "platform/headless/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <charconv>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

struct Name {
    std::string_view name;
    KeyStroke key;
};

// Plain keys have their character code; extended keys 0 and their PC scan code.
constexpr std::array<Name, 27> kNames = {{
    {"enter", {13, 0x1C}},  {"esc", {27, 0x01}},    {"space", {32, 0x39}},
    {"tab", {9, 0x0F}},     {"backspace", {8, 0x0E}},
    {"up", {0, 0x48}},      {"down", {0, 0x50}},    {"left", {0, 0x4B}},
    {"right", {0, 0x4D}},   {"home", {0, 0x47}},    {"end", {0, 0x4F}},
    {"pgup", {0, 0x49}},    {"pgdn", {0, 0x51}},    {"ins", {0, 0x52}},
    {"del", {0, 0x53}},
    {"f1", {0, 0x3B}},      {"f2", {0, 0x3C}},      {"f3", {0, 0x3D}},
    {"f4", {0, 0x3E}},      {"f5", {0, 0x3F}},      {"f6", {0, 0x40}},
    {"f7", {0, 0x41}},      {"f8", {0, 0x42}},      {"f9", {0, 0x43}},
    {"f10", {0, 0x44}},     {"f11", {0, 0x85}},     {"f12", {0, 0x86}},
}};

// The whole text must be digits: "12x" stops short of the end, "-1" is negative, and an empty or
// overflowing number fails too.
std::optional<long long> whole_number(std::string_view digits)
{
    long long value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || last != end || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<KeyStroke> named_key(std::string_view name)
{
    std::string lower(name);
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const Name& entry : kNames)
        if (entry.name == lower)
            return entry.key;
    return std::nullopt;
}

std::vector<ScriptedKey> parse_key_script(std::string_view script)
{
    std::vector<ScriptedKey> keys;
    Micros at = 0;
    std::size_t pos = 0;
    while (pos < script.size()) {
        if (std::isspace(static_cast<unsigned char>(script[pos]))) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < script.size() && !std::isspace(static_cast<unsigned char>(script[end])))
            ++end;
        const std::string_view token = script.substr(pos, end - pos);
        pos = end;

        // Tested first, so a lone @ or # is typed as that character instead of starting a moment
        // or a code.
        if (token.size() == 1) {
            keys.push_back({{static_cast<std::uint8_t>(token[0]), 0}, at});
        } else if (token[0] == '@') {
            const auto ms = whole_number(token.substr(1));
            // The limit is checked before the multiplication by 1000, which could otherwise
            // overflow.
            if (!ms || *ms > std::numeric_limits<Micros>::max() / 1000)
                throw std::invalid_argument("not a moment in milliseconds: " + std::string(token));
            // An equal moment passes: "@250 a @250 b" types both keys at 250000 microseconds.
            if (*ms * 1000 < at)
                throw std::invalid_argument("keys must come in order of time: " + std::string(token));
            at = *ms * 1000;
        } else if (token[0] == '#') {
            const auto code = whole_number(token.substr(1));
            if (!code || *code > 255)
                throw std::invalid_argument("not a key code from 0 to 255: " + std::string(token));
            // The scan code stays 0, so #27 differs from esc, which carries scan code 1.
            keys.push_back({{static_cast<std::uint8_t>(*code), 0}, at});
        } else if (const auto key = named_key(token)) {
            keys.push_back({*key, at});
        } else {
            throw std::invalid_argument("unknown key: " + std::string(token));
        }
    }
    return keys;
}

}  // namespace platform
