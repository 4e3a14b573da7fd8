#include "platform/input/key_decoder.h"

#include <cstdint>

#include "platform/keyboard/pc_keys.h"

namespace platform {

namespace {

constexpr char kEscByte = 0x1b;

using namespace pc;  // the scan codes of the keys a terminal can send

DecodedKey key(std::uint8_t ascii, std::uint8_t scan, std::size_t used)
{
    return {DecodedKey::Status::key, KeyStroke{ascii, scan}, used};
}

DecodedKey extended(std::uint8_t scan, std::size_t used) { return key(0, scan, used); }

DecodedKey extended(KeyStroke stroke, std::size_t used) { return key(stroke.ascii, stroke.scan, used); }

DecodedKey skip(std::size_t used) { return {DecodedKey::Status::skip, KeyStroke{}, used}; }

DecodedKey need_more() { return {}; }

DecodedKey esc_key() { return key(kEsc, 0, 1); }

// The final letter of a cursor-key sequence (after "ESC [" or "ESC O").
std::uint8_t letter_key(char final)
{
    switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    case 'Z': return kShiftTab;
    default: return 0;
    }
}

// The number of an "ESC [ n ~" sequence.
std::uint8_t numbered_key(int number)
{
    switch (number) {
    case 1:
    case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4:
    case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return 0;
    }
}

DecodedKey decode_csi(std::string_view bytes, bool complete)
{
    // The Linux console sends F1-F5 as "ESC [ [ A" ... "ESC [ [ E".
    if (bytes.size() > 2 && bytes[2] == '[') {
        if (bytes.size() == 3)
            return complete ? skip(3) : need_more();
        const char final = bytes[3];
        if (final >= 'A' && final <= 'E')
            return extended(static_cast<std::uint8_t>(kF1 + (final - 'A')), 4);
        return skip(4);
    }

    std::size_t end = 2;
    while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3f)
        ++end;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2f)
        ++end;
    if (end == bytes.size()) {
        if (!complete && end < 32)
            return need_more();
        // "ESC [" alone was Esc and then '['; anything longer was garbled.
        return bytes.size() == 2 ? esc_key() : skip(bytes.size());
    }
    const char final = bytes[end];
    if (final < 0x40 || final > 0x7e)
        return skip(end);  // broken off: the odd byte starts the next key

    // Only the first parameter matters; the others are modifiers, not told apart.
    int number = 0;
    for (std::size_t k = 2; k < end && bytes[k] >= '0' && bytes[k] <= '9'; ++k)
        number = number * 10 + (bytes[k] - '0');
    if (number > 255)
        number = 0;

    const std::uint8_t scan = final == '~' ? numbered_key(number) : letter_key(final);
    return scan != 0 ? extended(scan, end + 1) : skip(end + 1);
}

DecodedKey decode_escape(std::string_view bytes, bool complete)
{
    if (bytes.size() == 1)
        return complete ? esc_key() : need_more();
    const char second = bytes[1];
    if (second == '[')
        return decode_csi(bytes, complete);
    if (second == 'O') {
        if (bytes.size() == 2)
            return complete ? esc_key() : need_more();
        const std::uint8_t scan = letter_key(bytes[2]);
        return scan != 0 ? extended(scan, 3) : skip(3);
    }
    // Terminals send Alt+key as Esc before the key.
    if (second >= 'a' && second <= 'z')
        return extended(alt_letter(second - 'a'), 2);
    if (second >= 'A' && second <= 'Z')
        return extended(alt_letter(second - 'A'), 2);
    if (second >= '0' && second <= '9')
        return extended(alt_digit(second - '0'), 2);
    if (second == '-')
        return extended(kAltMinus, 2);
    if (second == '=')
        return extended(kAltEquals, 2);
    return esc_key();  // Esc, and the next byte is a key of its own
}

// A character of UTF-8: its lead byte and the continuation bytes that follow.
DecodedKey decode_utf8(std::string_view bytes, bool complete)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t expected = lead >= 0xc2 && lead <= 0xdf ? 1
        : lead >= 0xe0 && lead <= 0xef                        ? 2
        : lead >= 0xf0 && lead <= 0xf4                        ? 3
                                                              : 0;
    std::size_t got = 0;
    while (got < expected && 1 + got < bytes.size() && (static_cast<unsigned char>(bytes[1 + got]) & 0xc0) == 0x80)
        ++got;
    if (got < expected && 1 + got == bytes.size() && !complete)
        return need_more();
    return key('?', 0, 1 + got);
}

}  // namespace

DecodedKey decode_key(std::string_view bytes, bool complete)
{
    if (bytes.empty())
        return need_more();
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == kEscByte)
        return decode_escape(bytes, complete);
    if (first == 0x7f)
        return key(kBackspace, 0, 1);  // the Backspace key of most terminals
    if (first == 0)
        return extended(3, 1);  // Ctrl+Space or Ctrl+@: Ctrl+2 on a PC
    if (first < 0x80)
        return key(first, 0, 1);
    return decode_utf8(bytes, complete);
}

}  // namespace platform
