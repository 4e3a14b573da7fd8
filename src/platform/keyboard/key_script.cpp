/*
 * Converts between the text form of keys and timed keystrokes. parse_key_script walks the
 * blank-separated tokens, carrying a current moment that @MS tokens move forward and that is
 * stamped on the keys after them. key_token goes the other way for a single key, trying names
 * first, then the plain character, then a numeric form. Tokens that cannot be read are quoted in
 * the exceptions through excerpt.
 */
#include "platform/keyboard/key_script.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/keyboard/pc_keys.h"

namespace platform {

namespace {

std::optional<long long> whole_number(std::string_view digits)
{
    long long value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12x" is caught by comparing
    // `last` with the end; a number too large for long long sets the error.
    if (digits.empty() || error != std::errc() || last != end || value < 0)
        return std::nullopt;
    return value;
}

// Enough to tell a token by; a longer one is cut, its length said.
constexpr std::size_t kExcerptLength = 32;

}  // namespace

std::string excerpt(std::string_view token)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char ch : token.substr(0, kExcerptLength)) {
        const auto byte = static_cast<unsigned char>(ch);
        // The backslash is escaped as well, so a literal "\x1b" in a token cannot be confused with
        // the escape byte, which is shown the same way.
        if (byte >= ' ' && byte < 127 && byte != '\\') {
            shown += ch;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        }
    }
    if (token.size() > kExcerptLength)
        shown += "... (" + std::to_string(token.size()) + " bytes)";
    return shown;
}

std::string key_token(KeyStroke key)
{
    for (const pc::NamedKey& entry : pc::kNamedKeys) {
        // The scan code matters only when the character code is 0. A key with a character matches
        // on that alone, whatever scan code came with it.
        const bool same =
            key.ascii == 0 ? entry.key.ascii == 0 && entry.key.scan == key.scan : entry.key.ascii == key.ascii;
        if (same)
            return std::string(entry.name);
    }
    // A single character reads as itself, but a lone # or @ would also do so, and
    // they are kept apart from the tokens they start for whoever reads the file.
    if (key.ascii > ' ' && key.ascii < 127 && key.ascii != '#' && key.ascii != '@')
        return std::string(1, static_cast<char>(key.ascii));
    // '#' becomes "#35", which parses back to character code 35.
    if (key.ascii != 0)
        return "#" + std::to_string(key.ascii);
    return "#0:" + std::to_string(key.scan);
}

std::vector<ScriptedKey> parse_key_script(std::string_view script)
{
    Micros at = 0;
    return parse_key_script(script, at);
}

// In "a @1500 b", a gets the moment `at` came in with, and b gets 1,500,000 microseconds, which is
// also what the caller finds in `at` afterwards.
std::vector<ScriptedKey> parse_key_script(std::string_view script, Micros& at)
{
    std::vector<ScriptedKey> keys;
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

        // Length is tested before the prefixes, so a lone "#" or "@" is that character and not an
        // unfinished token.
        if (token.size() == 1) {
            keys.push_back({{static_cast<std::uint8_t>(token[0]), 0}, at});
        } else if (token[0] == '@') {
            const auto ms = whole_number(token.substr(1));
            if (!ms)
                throw std::invalid_argument("not a moment in milliseconds: " + excerpt(token));
            // The limit is checked before the multiplication by 1000 below, so a huge number is
            // refused before it can overflow.
            if (*ms > kLatestKeyMs)
                throw std::invalid_argument("a moment after the latest, " + std::to_string(kLatestKeyMs) +
                                            " ms (a day): " + excerpt(token));
            // An equal moment is accepted, so several keys may share one.
            if (*ms * 1000 < at)
                throw std::invalid_argument("keys must come in order of time: " + excerpt(token));
            at = *ms * 1000;
        } else if (token.rfind("#0:", 0) == 0) {
            // This prefix is tested ahead of the plain '#', where "0:59" would fail as a number.
            const auto scan = whole_number(token.substr(3));
            if (!scan || *scan > 255)
                throw std::invalid_argument("not a scan code from 0 to 255: " + excerpt(token));
            keys.push_back({{0, static_cast<std::uint8_t>(*scan)}, at});
        } else if (token[0] == '#') {
            const auto code = whole_number(token.substr(1));
            if (!code || *code > 255)
                throw std::invalid_argument("not a key code from 0 to 255: " + excerpt(token));
            keys.push_back({{static_cast<std::uint8_t>(*code), 0}, at});
        } else if (const auto key = pc::named_key(token)) {
            keys.push_back({*key, at});
        } else {
            throw std::invalid_argument("unknown key: " + excerpt(token));
        }
    }
    return keys;
}

}  // namespace platform
