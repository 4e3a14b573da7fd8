/*
 * Turns a recorded run into one line of text and back, and picks such a text out of what was
 * pasted. Encoding packs the start time and the keys into bytes, appends a checksum and spells the
 * result in a 64-character alphabet behind a version prefix. Decoding undoes those steps from the
 * outside in and throws std::invalid_argument at the first check that fails. Finding looks only at
 * the prefix, not at the body, so a text it returns can still be refused by decode_run. No state
 * outlives a call.
 */
#include "platform/keyboard/run_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/keyboard/key_script.h"

namespace platform {

namespace {

constexpr std::string_view kPrefix = "ttt";
constexpr std::string_view kRunParameter = "run";
// Far more than a run of a few dozen keys: a longer text is no run this program wrote.
constexpr std::size_t kLongestText = std::size_t{64} * 1024;

// Shared by two checks that catch the same damage: the leftover bits of the last character and the
// checksum itself.
constexpr const char* kChanged = "the run text is cut short or changed (its checksum does not match)";

// A character's position is its six-bit value, so writing indexes this string and reading searches
// it.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The common reflected CRC-32, worked out bit by bit without a table: it starts from all ones and
// is inverted at the end.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte.
void put_varint(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

std::string base64url(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        // Bits already written are not cleared: they drift out at the top, and the mask with 63
        // keeps them out of the next character.
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += kAlphabet[(bits >> held) & 63];
        }
    }
    // One or two bytes beyond a multiple of three leave 2 or 4 bits, filled up with zeros on the
    // right. No '=' is added: the single byte 0xFF becomes "_w".
    if (held > 0)
        text += kAlphabet[(bits << (6 - held)) & 63];
    return text;
}

// The inverse of base64url. "_w" gives 12 bits: eight make the byte 0xFF and the other four must
// be zero, so "_x" is refused.
std::vector<std::uint8_t> from_base64url(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) {
            // Bytes from 128 up fail this test whether char is signed or not, so they are reported
            // by number; the unsigned cast below keeps that number positive.
            const bool printable = c > ' ' && c < 127;
            throw std::invalid_argument(printable
                                            ? std::string("the run text holds a character no run text has: '") + c + "'"
                                            : std::string("the run text holds a character no run text has (code ") +
                                                std::to_string(static_cast<unsigned char>(c)) + ")");
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    // What is left over is the padding of the last character: none, or zero bits. A
    // character changed there, or one too many, would not change the bytes otherwise.
    if (held >= 6 || (bits & ((1u << held) - 1)) != 0)
        throw std::invalid_argument(kChanged);
    return bytes;
}

// Reads the payload back; any overrun is a text that was made by something else.
class Reader {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool done() const { return at_ == bytes_.size(); }
    std::uint8_t byte()
    {
        if (done())
            throw std::invalid_argument(kNonsense);
        return bytes_[at_++];
    }
    // Reads what put_varint wrote. Ten bytes are the limit, as the next shift would be 70, beyond
    // a 64-bit value; a number cut off by the end of the data throws in byte().
    std::uint64_t varint()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                return value;
        }
        throw std::invalid_argument(kNonsense);
    }

    static constexpr const char* kNonsense = "the run text's keys make no sense (it was not written by this program)";

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// Blanks and control characters around a pasted text: what a browser leaves out around
// an address typed or pasted, and what a chat adds around a line.
std::string_view around_trimmed(std::string_view text)
{
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there
    // and be trimmed as blanks.
    const auto outside = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; };
    while (!text.empty() && outside(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && outside(text.back()))
        text.remove_suffix(1);
    return text;
}

// A link is one word: an address holds no blank or control character as it is.
bool whole_link(std::string_view text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; });
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A name or value of a fragment's parameters as a page's URLSearchParams reads it: + is a
// blank, %XX the byte XX, and a % that starts no such pair stays as it is.
std::string form_decoded(std::string_view text)
{
    // Decoding never lengthens the text, so this one reservation is enough.
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && at + 2 < text.size() && hex_digit(text[at + 1]) >= 0 && hex_digit(text[at + 2]) >= 0) {
            // %2B gives 2 * 16 + 11 = 43, a '+', which stays one because the output is not decoded
            // again.
            decoded += static_cast<char>(hex_digit(text[at + 1]) * 16 + hex_digit(text[at + 2]));
            at += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

}  // namespace

std::optional<int> run_text_version(std::string_view text)
{
    if (!text.starts_with(kPrefix))
        return std::nullopt;
    text.remove_prefix(kPrefix.size());
    const std::size_t dot = text.find('.');
    // At most four digits may stand before the dot, so the number always fits an int.
    if (dot == 0 || dot == std::string_view::npos || dot > 4)
        return std::nullopt;
    int version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + dot, version);
    // from_chars stops at the first character that is no digit, so "1x" is caught by the end
    // pointer; it accepts a minus sign, which the lower bound turns away.
    if (error != std::errc() || end != text.data() + dot || version < 1)
        return std::nullopt;
    return version;
}

std::string encode_run(const KeyFile& run)
{
    std::vector<std::uint8_t> payload;
    put_varint(payload, static_cast<std::uint64_t>(run.start_time.value_or(kDefaultStartTime)));
    put_varint(payload, run.keys.size());
    Micros last = 0;
    for (const ScriptedKey& key : run.keys) {
        const Micros ms = key.at / 1000;
        // The steps are differences of whole milliseconds, so rounding does not add up: keys at
        // 1,999 and 4,000 microseconds give steps of 1 and 3. Keys must be in order of time, as a
        // negative step would wrap to a huge number.
        put_varint(payload, static_cast<std::uint64_t>(ms - last));
        last = ms;
        payload.push_back(key.key.ascii);
        // The scan code follows only a zero character code; decode_run makes the same test to know
        // how many bytes a key has.
        if (key.key.ascii == 0)
            payload.push_back(key.key.scan);
    }
    const std::uint32_t check = crc32(payload);
    // Highest byte first, the order in which decode_run puts the checksum together again.
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.push_back(static_cast<std::uint8_t>(check >> shift));
    return std::string(kPrefix) + std::to_string(kRunTextVersion) + "." + base64url(payload);
}

KeyFile decode_run(std::string_view text)
{
    const auto version = run_text_version(text);
    if (!version)
        throw std::invalid_argument("not a run text (one starts with ttt" + std::to_string(kRunTextVersion) + ".)");
    if (*version != kRunTextVersion)
        throw std::invalid_argument("a run text of version " + std::to_string(*version) +
                                    ", and this program reads version " + std::to_string(kRunTextVersion) +
                                    ": a newer tictactoe plays it");
    // Comes after the version check, so a long text of another version is still reported by its
    // version, and before the decoding, which bounds the memory that takes.
    if (text.size() > kLongestText)
        throw std::invalid_argument("the run text is " + std::to_string(text.size()) +
                                    " characters long, far more than a run");
    std::vector<std::uint8_t> bytes = from_base64url(text.substr(text.find('.') + 1));
    // Without four bytes for the checksum the subtraction below would wrap.
    if (bytes.size() < 4)
        throw std::invalid_argument("the run text is cut short (its checksum does not match)");
    std::uint32_t stated = 0;
    for (std::size_t k = bytes.size() - 4; k < bytes.size(); ++k)
        stated = (stated << 8) | bytes[k];
    bytes.resize(bytes.size() - 4);
    if (crc32(bytes) != stated)
        throw std::invalid_argument(kChanged);

    Reader in(bytes);
    KeyFile run;
    const std::uint64_t start = in.varint();
    if (start > static_cast<std::uint64_t>(kLatestStartTime))
        throw std::invalid_argument("the run text's start time is after the year 9999");
    run.start_time = static_cast<std::int64_t>(start);
    const std::uint64_t count = in.varint();
    // A key takes at least two bytes, a step and a character code, so a count above the byte total
    // cannot be true.
    if (count > bytes.size())
        throw std::invalid_argument(Reader::kNonsense);
    std::uint64_t ms = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t step = in.varint();
        // Compared by subtraction because ms + step could overflow. ms never passes the limit, so
        // the difference never goes below zero.
        if (step > static_cast<std::uint64_t>(kLatestKeyMs) - ms)
            throw std::invalid_argument("the run text has a key after the latest moment, " +
                                        std::to_string(kLatestKeyMs) + " ms (a day)");
        ms += step;
        ScriptedKey key;
        key.at = static_cast<Micros>(ms) * 1000;
        key.key.ascii = in.byte();
        if (key.key.ascii == 0)
            key.key.scan = in.byte();
        run.keys.push_back(key);
    }
    // Bytes left after the last key are refused even though the checksum matched.
    if (!in.done())
        throw std::invalid_argument(Reader::kNonsense);
    return run;
}

std::optional<std::string> find_run_text(std::string_view pasted)
{
    pasted = around_trimmed(pasted);
    // Tested before the one-word rule, so a run text with a blank inside is returned whole and
    // decode_run can name the bad character.
    if (run_text_version(pasted))
        return std::string(pasted);
    if (!whole_link(pasted))
        return std::nullopt;
    const std::size_t hash = pasted.find('#');
    if (hash == std::string_view::npos)
        return std::nullopt;
    const std::string_view fragment = pasted.substr(hash + 1);
    // The fragment may hold other parameters too: "a=b&run=ttt1.XXXX". The first "run"
    // is the page's run, as URLSearchParams.get() finds it.
    for (std::size_t at = 0; at <= fragment.size();) {
        const std::size_t end = std::min(fragment.find('&', at), fragment.size());
        const std::string_view part = fragment.substr(at, end - at);
        // After the last part this is one past the fragment's size, which ends the loop.
        at = end + 1;
        const std::size_t equals = std::min(part.find('='), part.size());
        if (form_decoded(part.substr(0, equals)) != kRunParameter)
            continue;
        // A part without '=' has equals at its size; the min keeps substr from throwing and gives
        // an empty value.
        const std::string value = form_decoded(part.substr(std::min(equals + 1, part.size())));
        const std::string_view run = around_trimmed(value);
        if (!run_text_version(run))
            return std::nullopt;
        // Copied, because the view points into the local value.
        return std::string(run);
    }
    return std::nullopt;
}

bool is_link(std::string_view pasted)
{
    pasted = around_trimmed(pasted);
    if (pasted.empty() || !whole_link(pasted))
        return false;
    if (pasted.front() == '#')
        return true;
    // A scheme: a letter, then letters, digits, + - or ., then "://".
    const std::size_t colon = pasted.find("://");
    if (colon == std::string_view::npos || colon == 0 || !is_letter(pasted.front()))
        return false;
    return std::all_of(pasted.begin(), pasted.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return is_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

std::string no_run_in_link(std::string_view link)
{
    link = around_trimmed(link);
    const std::size_t hash = link.find('#');
    // A bare '#' at the end counts as no fragment, as there would be nothing to quote.
    if (hash == std::string_view::npos || hash + 1 == link.size())
        return "this link holds no run of this game";
    return "this link's " + excerpt(link.substr(hash)) + " is no run of this game";
}

}  // namespace platform
