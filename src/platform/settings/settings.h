#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the game remembers from one run to the next. Every value has a default, so a
// setting that is missing or unreadable costs that setting only.
struct Settings {
    struct Size {
        int width = 0;
        int height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Position {
        int x = 0;
        int y = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };
    static constexpr int kFit = 0;  // the scale: the largest whole multiple that fits

    bool fullscreen = false;
    std::optional<Size> window_size;  // the window's inside, once the player sized it
    std::optional<Position> window_position;  // its place on the desktop, once moved
    int display = 0;  // the display the window opens on, 0 the first
    int scale = kFit;  // a whole multiple of 640x480, or kFit
    bool sound = true;
    bool speech = false;  // the narrator's sentences spoken, through the system's speech
    bool narration = false;  // the narrator's sentences on standard output, one a line
    // How speech sounds; each left out, the speech system's own choice.
    std::optional<int> speech_rate;  // -100 (slowest) to 100 (fastest), 0 the normal pace
    std::string speech_voice;  // a voice of the speech system, by its name
    std::string speech_language;  // a language code: "en", "de", "pt-BR"

    friend bool operator==(const Settings&, const Settings&) = default;
};

// A settings file as read: the values, and the lines that are none of them, kept as they
// were so that writing the file back loses nothing another version or the user put there.
struct SettingsText {
    Settings settings;
    std::vector<std::string> unknown_lines;  // `key = value` of keys this program does not know
    std::vector<std::string> other_lines;  // the user's comments, lines of no `key = value`
    bool byte_order_mark = false;  // the file began with UTF-8's, and is written with it
};

// Why `text` is not the text of a settings file, whose lines would be lost if the file
// were written over: it is not UTF-8 text (or holds a NUL), or it has lines and none of
// them is a setting or a comment (a link to some other file). Nothing when it may be one.
std::optional<std::string> not_settings_text(std::string_view text);

// Reads the text of a settings file: `key = value` lines; blank lines and lines whose
// first character is # or ; are comments. A UTF-8 byte-order mark is passed over. A
// line that makes no sense gets one warning, "LINE: what is wrong": a bad value leaves
// its setting at the default, a line of no `key = value` is kept as it stands.
SettingsText parse_settings(std::string_view text, std::vector<std::string>& warnings);

// The text of a settings file: a comment on what it is, every setting, then the unknown
// lines and the other lines as they were read (the byte-order mark first, if it had one).
std::string format_settings(const SettingsText& file);

// What the file keeps after a run that `started` with some settings (the file's, `stored`,
// with the command line's over them) and `ended` with others (the player went full
// screen, moved the window): each setting the run changed, as it ended; with `save`
// every setting as it ended; the rest as the file had them.
Settings remembered(const Settings& stored, const Settings& started, const Settings& ended, bool save);

// The value forms the command line shares with the file. Nothing when the text is not one.
std::optional<int> parse_scale(std::string_view text);  // "1", "2"... or "fit"
std::optional<int> parse_display(std::string_view text);  // "0", "1"...
std::optional<int> parse_speech_rate(std::string_view text);  // "-100" ... "100"
bool is_speech_voice(std::string_view text);  // a name: printable, no blank at either end
bool is_speech_language(std::string_view text);  // letters, digits and '-', from a letter

}  // namespace platform
