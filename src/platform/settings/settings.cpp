/*
 * Turns the text of a settings file into a Settings value and back, keeping the lines it cannot
 * use. Reading splits the text into lines, sorts each by kind, and hands a setting's value to the
 * matching entry of a key table, which checks it and stores it; bad lines become numbered
 * warnings. Writing puts out a fixed header, the values in a fixed order, then the kept lines.
 * Both directions must agree on names and forms, since what is written is read by the next run. A
 * separate merge decides which of a run's changes replace the stored values.
 */
#include "platform/settings/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

namespace platform {

namespace {

// Generous bounds: a window or a desktop larger than this is a line typed by mistake.
constexpr int kLargestScale = 64;
constexpr int kLargestDisplay = 63;
constexpr int kLargestCoordinate = 1'000'000;

// The result is a view into the same characters, so it lives only as long as they do. A line feed
// is not stripped: the lines are already cut at it.
std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// from_chars takes no leading blank or '+', and the digits must reach the end of the text: "12x"
// stops at the x and gives nothing. A number too large for an int comes back as an error, not as a
// wrapped value.
std::optional<int> parse_int(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// The match is exact, case included: "Yes" is neither word and gives nothing.
std::optional<bool> parse_switch(std::string_view text, std::string_view yes, std::string_view no)
{
    if (text == yes)
        return true;
    if (text == no)
        return false;
    return std::nullopt;
}

// "A<separator>B", both whole numbers in [lowest, kLargestCoordinate].
std::optional<std::pair<int, int>> parse_pair(std::string_view text, char separator, int lowest)
{
    // The first separator splits the text and both sides are trimmed, so "800 x 600" gives 800 and
    // 600. In "800x600x2" the right side is "600x2", which parse_int refuses.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto a = parse_int(trimmed(text.substr(0, at)), lowest, kLargestCoordinate);
    const auto b = parse_int(trimmed(text.substr(at + 1)), lowest, kLargestCoordinate);
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

// One known key: how its value is read into the settings, and what a good value looks like.
struct Key {
    std::string_view name;
    std::string_view expected;  // for the warning
    // Returns false for a bad value and then leaves the settings as they were; parse_settings
    // makes the warning from that. The lambdas in the table capture nothing, so they convert to
    // this plain pointer.
    bool (*read)(Settings& settings, std::string_view value);
};

// A key added here also needs its line in format_settings, or its value is lost at the next write,
// and its keep() in remembered(), or a run's change to it is dropped.
constexpr Key kKeys[] = {
    {"fullscreen", "yes or no",
     [](Settings& s, std::string_view v) {
         const auto on = parse_switch(v, "yes", "no");
         s.fullscreen = on.value_or(s.fullscreen);
         return on.has_value();
     }},
    {"window-size", "WIDTHxHEIGHT, at least 640x480",
     [](Settings& s, std::string_view v) {
         const auto size = parse_pair(v, 'x', 1);
         // parse_pair takes one lower bound for both numbers, so the two different minimums are
         // tested here: "640x479" passes the pair and fails on the height.
         if (!size || size->first < 640 || size->second < 480)
             return false;
         s.window_size = Settings::Size{size->first, size->second};
         return true;
     }},
    {"window-position", "X,Y on the desktop",
     [](Settings& s, std::string_view v) {
         const auto place = parse_pair(v, ',', -kLargestCoordinate);
         if (place)
             s.window_position = Settings::Position{place->first, place->second};
         return place.has_value();
     }},
    {"display", "0 for the first display, 1 for the second...",
     [](Settings& s, std::string_view v) {
         const auto display = parse_display(v);
         s.display = display.value_or(s.display);
         return display.has_value();
     }},
    {"scale", "a whole multiple from 1, or fit",
     [](Settings& s, std::string_view v) {
         const auto scale = parse_scale(v);
         s.scale = scale.value_or(s.scale);
         return scale.has_value();
     }},
    {"sound", "on or off",
     [](Settings& s, std::string_view v) {
         const auto on = parse_switch(v, "on", "off");
         s.sound = on.value_or(s.sound);
         return on.has_value();
     }},
    {"speech", "on or off",
     [](Settings& s, std::string_view v) {
         const auto on = parse_switch(v, "on", "off");
         s.speech = on.value_or(s.speech);
         return on.has_value();
     }},
    {"narration", "on or off",
     [](Settings& s, std::string_view v) {
         const auto on = parse_switch(v, "on", "off");
         s.narration = on.value_or(s.narration);
         return on.has_value();
     }},
    {"speech-rate", "a whole number from -100 to 100",
     [](Settings& s, std::string_view v) {
         const auto rate = parse_speech_rate(v);
         // Assigned only when good: storing an empty result would wipe a rate read from an earlier
         // line.
         if (rate)
             s.speech_rate = rate;
         return rate.has_value();
     }},
    {"speech-voice", "the name of a voice",
     [](Settings& s, std::string_view v) {
         if (is_speech_voice(v))
             s.speech_voice = std::string(v);
         return is_speech_voice(v);
     }},
    {"speech-language", "a language code such as en or pt-BR",
     [](Settings& s, std::string_view v) {
         if (is_speech_language(v))
             s.speech_language = std::string(v);
         return is_speech_language(v);
     }},
};

// What a key of any version can be named: a line with anything else is no setting.
bool is_key_name(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.';
    });
}

// Case counts, so "Scale" is not found and its line is kept as an unknown one. The pointer is into
// the constant table and stays valid.
const Key* find_key(std::string_view name)
{
    for (const Key& key : kKeys)
        if (key.name == name)
            return &key;
    return nullptr;
}

// What the file says of itself at its top; read back, these lines are not the user's own.
constexpr std::string_view kHeader[] = {
    "# Tic Tac Toe remembers these between runs and writes this file at the end of each.",
    "# A value given on the command line counts for that run only (unless with --save).",
    "# fullscreen = yes | no; window-size = WIDTHxHEIGHT; window-position = X,Y",
    "# display = 0 | 1 ...; scale = 1 | 2 ... | fit; sound = on | off",
    "# speech = on | off (the game said aloud); narration = on | off (said on standard output)",
    "# speech-rate = -100 ... 100; speech-voice = NAME; speech-language = en | de | pt-BR ...",
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What one line of the file is.
enum class LineKind { blank, comment, setting, other };

// The views point into the text being read; whatever outlives it has to be copied, as
// parse_settings does into strings.
struct Line {
    LineKind kind = LineKind::blank;
    std::string_view raw;  // as it stands, without its line break (and a CR before it)
    std::string_view name;  // of a setting
    std::string_view value;
};

Line classify(std::string_view raw)
{
    // Every CR before the line break goes with it (an editor's "\r\r\n" too): a line kept
    // as it stands must not end in one, or the next reading would take it for a break.
    while (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    Line line{LineKind::blank, raw, {}, {}};
    const std::string_view text = trimmed(raw);
    if (text.empty())
        return line;
    if (text.front() == '#' || text.front() == ';') {
        line.kind = LineKind::comment;
        return line;
    }
    const std::size_t equals = text.find('=');
    // Without an equals sign the name is left empty, which is_key_name refuses, so one test below
    // covers both cases.
    line.name = trimmed(text.substr(0, equals == std::string_view::npos ? 0 : equals));
    // A blank inside the name is enough to refuse it: "hello world = 3" is kept as an other line,
    // while "colour = 3" is a setting with an unknown key.
    if (equals == std::string_view::npos || !is_key_name(line.name)) {
        line.kind = LineKind::other;
        return line;
    }
    line.kind = LineKind::setting;
    // Only the first equals sign splits: "speech-voice = a=b" has the value "a=b". The value may
    // be empty.
    line.value = trimmed(text.substr(equals + 1));
    return line;
}

// Calls `each` with every line of `text`, after a byte-order mark.
template <typename Each>
void for_each_line(std::string_view text, Each each)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        each(classify(text.substr(0, end)));
        // The last line may lack its line break; then the whole rest is taken, which ends the
        // loop. A text that ends in a line break yields no extra empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

// Whether `text` is UTF-8 without a NUL: what a text editor writes.
bool is_text(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // char may be signed, and a byte from 0x80 up would then compare as negative.
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == 0)
            return false;
        if (byte < 0x80) {
            ++at;
            continue;
        }
        // The lead byte says how many follow, and the smallest value they may make: no
        // longer form of a shorter character, no UTF-16 surrogate, nothing past U+10FFFF.
        const int follow = byte >= 0xC2 && byte <= 0xDF ? 1
            : byte >= 0xE0 && byte <= 0xEF              ? 2
            : byte >= 0xF0 && byte <= 0xF4              ? 3
                                                        : -1;
        // The last following byte sits at `at + follow`, so this refuses a character cut off by
        // the end of the text before the loop below reads past it.
        if (follow < 0 || at + static_cast<std::size_t>(follow) >= text.size())
            return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        std::uint32_t code = byte & (0x3Fu >> follow);
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Indexed by the number of following bytes. E0 80 80 makes 0, below 0x800, and is refused
        // as an overlong form.
        constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[follow] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        at += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

}  // namespace

std::optional<int> parse_scale(std::string_view text)
{
    if (text == "fit")
        return Settings::kFit;
    // The range starts at 1 because kFit is 0: "0" is refused, and fitting is asked for by its
    // word alone.
    return parse_int(text, 1, kLargestScale);
}

std::optional<int> parse_display(std::string_view text) { return parse_int(text, 0, kLargestDisplay); }

std::optional<int> parse_speech_rate(std::string_view text) { return parse_int(text, -100, 100); }

// Printable ASCII only, so a name cannot hold a line break that would split its line in the file.
// A blank at either end is refused because reading trims the value and would bring back another
// name.
bool is_speech_voice(std::string_view text)
{
    return !text.empty() && text.size() <= 100 && text.front() != ' ' && text.back() != ' ' &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool is_speech_language(std::string_view text)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !text.empty() && text.size() <= 35 && letter(text.front()) &&
        std::all_of(text.begin(), text.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-'; });
}

Settings remembered(const Settings& stored, const Settings& started, const Settings& ended, bool save)
{
    if (save)
        return ended;
    // With scale 1 stored and 2 on the command line, a run starts and ends at 2: no change, so 1
    // stays. If the player goes to 3, 3 is kept.
    Settings kept = stored;
    // Takes a pointer to member, so one lambda serves fields of different types. An optional that
    // became empty during the run is copied as empty too.
    const auto keep = [&](auto member) {
        if (started.*member != ended.*member)
            kept.*member = ended.*member;
    };
    keep(&Settings::fullscreen);
    keep(&Settings::window_size);
    keep(&Settings::window_position);
    keep(&Settings::display);
    keep(&Settings::scale);
    keep(&Settings::sound);
    keep(&Settings::speech);
    keep(&Settings::narration);
    keep(&Settings::speech_rate);
    keep(&Settings::speech_voice);
    keep(&Settings::speech_language);
    return kept;
}

std::optional<std::string> not_settings_text(std::string_view text)
{
    if (!is_text(text))
        return "not UTF-8 text";
    bool other = false;
    bool settings = false;
    for_each_line(text, [&](const Line& line) {
        other = other || line.kind == LineKind::other;
        settings = settings || line.kind == LineKind::setting || line.kind == LineKind::comment;
    });
    // One setting or comment is enough to accept the text, and so is having no lines but blank
    // ones: an empty file passes.
    if (other && !settings)
        return "no line of it is a setting";
    return std::nullopt;
}

SettingsText parse_settings(std::string_view text, std::vector<std::string>& warnings)
{
    SettingsText file;
    file.byte_order_mark = text.starts_with(kByteOrderMark);
    int number = 0;
    for_each_line(text, [&](const Line& line) {
        // Counted before the kind is looked at, so blank lines and comments count and the
        // warning's number matches what an editor shows.
        ++number;
        const auto warn = [&](const std::string& what) { warnings.push_back(std::to_string(number) + ": " + what); };
        switch (line.kind) {
        case LineKind::blank: return;
        case LineKind::comment:
            // The header is written anew; a comment of the user's stays.
            if (std::find(std::begin(kHeader), std::end(kHeader), trimmed(line.raw)) == std::end(kHeader))
                file.other_lines.emplace_back(line.raw);
            return;
        case LineKind::other:
            warn("not a 'key = value' line; it is kept as it is");
            file.other_lines.emplace_back(line.raw);
            return;
        case LineKind::setting: break;
        }
        const Key* key = find_key(line.name);
        if (key == nullptr) {
            // Trimmed, unlike the other lines, which keep their indentation.
            file.unknown_lines.emplace_back(trimmed(line.raw));  // another version's: kept as it is
            return;
        }
        if (!key->read(file.settings, line.value))
            warn(std::string(line.name) + " wants " + std::string(key->expected) + "; the default is used");
    });
    return file;
}

// The order is fixed and nothing varies from call to call, so the same contents give the same
// bytes; save_run_settings relies on that when it compares texts to skip a needless write. Kept
// lines move below the settings, in the order they were read.
std::string format_settings(const SettingsText& file)
{
    const Settings& s = file.settings;
    std::string text = file.byte_order_mark ? std::string(kByteOrderMark) : std::string();
    for (const std::string_view line : kHeader)
        text += std::string(line) + "\n";
    text += "fullscreen = " + std::string(s.fullscreen ? "yes" : "no") + "\n";
    if (s.window_size)
        text += "window-size = " + std::to_string(s.window_size->width) + "x" + std::to_string(s.window_size->height) +
            "\n";
    if (s.window_position)
        text += "window-position = " + std::to_string(s.window_position->x) + "," +
            std::to_string(s.window_position->y) + "\n";
    text += "display = " + std::to_string(s.display) + "\n";
    // kFit has to go out as its word, since parse_scale would refuse "0" on the next reading.
    text += "scale = " + (s.scale == Settings::kFit ? std::string("fit") : std::to_string(s.scale)) + "\n";
    text += "sound = " + std::string(s.sound ? "on" : "off") + "\n";
    text += "speech = " + std::string(s.speech ? "on" : "off") + "\n";
    text += "narration = " + std::string(s.narration ? "on" : "off") + "\n";
    // How speech sounds, only once chosen: else the speech system's own choice.
    if (s.speech_rate)
        text += "speech-rate = " + std::to_string(*s.speech_rate) + "\n";
    if (!s.speech_voice.empty())
        text += "speech-voice = " + s.speech_voice + "\n";
    if (!s.speech_language.empty())
        text += "speech-language = " + s.speech_language + "\n";
    for (const std::string& line : file.unknown_lines)
        text += line + "\n";
    for (const std::string& line : file.other_lines)
        text += line + "\n";
    return text;
}

}  // namespace platform
