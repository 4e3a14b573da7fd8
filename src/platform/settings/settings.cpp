#include "platform/settings/settings.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace platform {

namespace {

// Generous bounds: a window or a desktop larger than this is a line typed by mistake.
constexpr int kLargestScale = 64;
constexpr int kLargestDisplay = 63;
constexpr int kLargestCoordinate = 1'000'000;

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<int> parse_int(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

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
    bool (*read)(Settings& settings, std::string_view value);
};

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

const Key* find_key(std::string_view name)
{
    for (const Key& key : kKeys)
        if (key.name == name)
            return &key;
    return nullptr;
}

}  // namespace

std::optional<int> parse_scale(std::string_view text)
{
    if (text == "fit")
        return Settings::kFit;
    return parse_int(text, 1, kLargestScale);
}

std::optional<int> parse_display(std::string_view text) { return parse_int(text, 0, kLargestDisplay); }

std::optional<int> parse_speech_rate(std::string_view text) { return parse_int(text, -100, 100); }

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
    Settings kept = stored;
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

SettingsText parse_settings(std::string_view text, std::vector<std::string>& warnings)
{
    SettingsText file;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        const std::size_t equals = line.find('=');
        const auto warn = [&](const std::string& what) { warnings.push_back(std::to_string(number) + ": " + what); };
        const std::string_view name = trimmed(line.substr(0, equals == std::string_view::npos ? 0 : equals));
        if (equals == std::string_view::npos || !is_key_name(name)) {
            warn("not a 'key = value' line; it is left out");
            continue;
        }
        const std::string_view value = trimmed(line.substr(equals + 1));
        const Key* key = find_key(name);
        if (key == nullptr) {
            file.unknown_lines.emplace_back(line);  // another version's: kept as it is
            continue;
        }
        if (!key->read(file.settings, value))
            warn(std::string(name) + " wants " + std::string(key->expected) + "; the default is used");
    }
    return file;
}

std::string format_settings(const SettingsText& file)
{
    const Settings& s = file.settings;
    std::string text =
        "# Tic Tac Toe remembers these between runs and writes this file at the end of each.\n"
        "# A value given on the command line counts for that run only (unless with --save).\n"
        "# fullscreen = yes | no; window-size = WIDTHxHEIGHT; window-position = X,Y\n"
        "# display = 0 | 1 ...; scale = 1 | 2 ... | fit; sound = on | off\n"
        "# speech = on | off (the game said aloud); narration = on | off (said on standard output)\n"
        "# speech-rate = -100 ... 100; speech-voice = NAME; speech-language = en | de | pt-BR ...\n";
    text += "fullscreen = " + std::string(s.fullscreen ? "yes" : "no") + "\n";
    if (s.window_size)
        text += "window-size = " + std::to_string(s.window_size->width) + "x" + std::to_string(s.window_size->height) +
            "\n";
    if (s.window_position)
        text += "window-position = " + std::to_string(s.window_position->x) + "," +
            std::to_string(s.window_position->y) + "\n";
    text += "display = " + std::to_string(s.display) + "\n";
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
    return text;
}

}  // namespace platform
