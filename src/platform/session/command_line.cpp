/*
 * Turns the arguments of the game's executable into a CommandLine, lays that over the stored
 * settings, and builds the --help text. One table, kOptions, drives both the reading and the
 * listing: a row holds an option's names and usage words, and a function that puts its value in
 * the line or throws std::invalid_argument. run_game parses first, answers --help or --version
 * from the result, and otherwise has settings_for_run merge it with the stored settings. An
 * optional left empty means the option was not given, and the merge then leaves the stored value
 * alone.
 */
#include "platform/session/command_line.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/session/option_table.h"
#include "platform/settings/settings.h"

namespace platform {

namespace {

// --fullscreen and --window answer the same question: only one of them.
void set_once(std::optional<bool>& choice, bool value, std::string_view name)
{
    // A value already here came from the other option, because read_arguments refuses the same one
    // twice. For --window --fullscreen, choice is false and value true, so the message reads
    // "--fullscreen and --window do not go together".
    if (choice && *choice != value)
        throw std::invalid_argument(std::string(name) + " and " + (value ? "--window" : "--fullscreen") +
                                    " do not go together");
    choice = value;
}

// A new option is one row here, and --help lists it.
constexpr Option<CommandLine> kOptions[] = {
    {{"--help", "-h", Takes::nothing, "", "print this text and end"},
     [](CommandLine& line, const std::string&) { line.help = true; }},
    {{"--version", "", Takes::nothing, "", "print the version and end"},
     [](CommandLine& line, const std::string&) { line.version = true; }},
    {{"--record", "", Takes::path, "FILE", "keep every key of the run, with its moment, in FILE"},
     [](CommandLine& line, const std::string& file) { line.record = file; }},
    {{"--playback", "", Takes::path, "FILE",
      "play the run kept in FILE (or a run text, or a link holding one), at its pace; Esc ends it"},
     [](CommandLine& line, const std::string& file) { line.playback = file; }},
    {{"--fullscreen", "", Takes::nothing, "", "start full screen"},
     [](CommandLine& line, const std::string&) { set_once(line.fullscreen, true, "--fullscreen"); }},
    {{"--window", "", Takes::nothing, "", "start in a window"},
     [](CommandLine& line, const std::string&) { set_once(line.fullscreen, false, "--window"); }},
    {{"--scale", "", Takes::text, "N|fit", "open the window at N times 640x480, or the largest that fits"},
     [](CommandLine& line, const std::string& value) {
         // The table refuses empty values for paths only, so --scale= arrives here as an empty
         // string and parse_scale judges it.
         const auto scale = parse_scale(value);
         if (!scale)
             throw std::invalid_argument("--scale wants a whole multiple from 1, or fit, not '" + value + "'");
         line.scale = scale;
     }},
    {{"--display", "", Takes::text, "N", "open on display N (0 is the first)"},
     [](CommandLine& line, const std::string& value) {
         const auto display = parse_display(value);
         if (!display)
             throw std::invalid_argument("--display wants a display number from 0, not '" + value + "'");
         line.display = display;
     }},
    {{"--mute", "", Takes::nothing, "", "keep the speaker silent (the game's timing is the same)"},
     [](CommandLine& line, const std::string&) { line.mute = true; }},
    {{"--speak", "", Takes::nothing, "", "say the game aloud through the system's speech (also TICTACTOE_SPEAK=1)"},
     [](CommandLine& line, const std::string&) { line.speak = true; }},
    {{"--narrate", "", Takes::nothing, "", "say the game on standard output, one sentence a line"},
     [](CommandLine& line, const std::string&) { line.narrate = true; }},
    {{"--speech-rate", "", Takes::text, "N",
      "speak at rate N, from -100 (slowest) to 100 (fastest); 0 is the normal pace"},
     [](CommandLine& line, const std::string& value) {
         // Stored before the check, which does no harm: the throw leaves parse_command_line, and
         // its CommandLine is lost with it. The check is for a missing result, so a rate of 0
         // counts as given.
         line.speech_rate = parse_speech_rate(value);
         if (!line.speech_rate)
             throw std::invalid_argument("--speech-rate wants a whole number from -100 to 100, not '" + value + "'");
     }},
    {{"--speech-voice", "", Takes::text, "NAME", "speak in the speech system's voice NAME"},
     [](CommandLine& line, const std::string& value) {
         if (!is_speech_voice(value))
             throw std::invalid_argument("--speech-voice wants the name of a voice, not '" + value + "'");
         line.speech_voice = value;
     }},
    {{"--speech-language", "", Takes::text, "CODE", "speak in the language CODE (en, de, pt-BR...)"},
     [](CommandLine& line, const std::string& value) {
         if (!is_speech_language(value))
             throw std::invalid_argument("--speech-language wants a language code such as en or pt-BR, not '" + value +
                                         "'");
         line.speech_language = value;
     }},
    {{"--save", "", Takes::nothing, "", "keep this run's settings in the settings file for the next runs"},
     [](CommandLine& line, const std::string&) { line.save = true; }},
};

const char* const kAbout =
    "Usage: tictactoe [OPTION]...\n"
    "Plays one match of tic-tac-toe against the computer in a window: an animated\n"
    "title screen, the match, an animated credits screen, and the credits file\n"
    "TicTacToe.txt in the current folder (with a copy on the desktop) on the way out.\n"
    "\n";

// Not a printf format: usage() looks for "%s" and puts the settings file's path there. The mark
// must stay, since without it find() gives npos and replace() throws std::out_of_range.
const char* const kKeys =
    "\n"
    "Keys: a move is two digits 0-2, the row, then the column; Print Screen or\n"
    "Ctrl+F5 saves the screen as a PNG picture; Alt+Enter switches between the\n"
    "window and full screen. With --speak or --narrate: Scroll Lock or Alt+Down\n"
    "reads the whole board and whose turn it is, Alt+Left and Alt+Right one cell,\n"
    "Alt+Up says the last sentence again, Ctrl silences the speech.\n"
    "\n"
    "Settings: the game remembers full screen or window, the window's size and\n"
    "place, the display, the scale, the sound, speech and narration in its settings\n"
    "file, written at the end of every run; the options above count for one run,\n"
    "unless with --save.\n"
    "The settings file: %s\n"
    "\n"
    "A recording plays again headless with tictactoe-replay --keys-file FILE.\n"
    "\n"
    "Exit code: 0 after a completed run, 1 without graphics, 2 when the credits file\n"
    "or the recording could not be written, a recording could not be read or the\n"
    "command line was wrong, 3 when a playback came to the end of its recording.\n"
    "See tictactoe(6).\n";

}  // namespace

// Rows are applied only after read_arguments has accepted the whole list, so --scale x --bogus is
// refused for the unknown option before the scale is looked at. A wrong argument also wins over
// --help, which run_game looks at only once this returns.
CommandLine parse_command_line(const std::vector<std::string>& arguments)
{
    CommandLine line;
    apply_arguments(std::span<const Option<CommandLine>>(kOptions), arguments, line);
    // Checked after all rows are applied, so the order of the two options does not matter.
    if (line.record && line.playback)
        throw std::invalid_argument("--record and --playback do not go together");
    return line;
}

// The optionals are tested for being given, not for their value: --window (false) overrides a
// stored full screen, and --display 0 a stored display 2. The flags work one way: without --mute
// the stored sound setting stays as it is, on or off.
Settings settings_for_run(const CommandLine& line, Settings stored)
{
    if (line.fullscreen)
        stored.fullscreen = *line.fullscreen;
    if (line.scale) {
        stored.scale = *line.scale;
        stored.window_size.reset();
    }
    if (line.display) {
        stored.display = *line.display;
        stored.window_position.reset();
    }
    if (line.mute)
        stored.sound = false;
    // plan_game also sets speak for TICTACTOE_SPEAK=1 before it calls here, so the variable counts
    // like the option.
    if (line.speak)
        stored.speech = true;
    if (line.narrate)
        stored.narration = true;
    if (line.speech_rate)
        stored.speech_rate = line.speech_rate;
    if (line.speech_voice)
        stored.speech_voice = *line.speech_voice;
    if (line.speech_language)
        stored.speech_language = *line.speech_language;
    return stored;
}

std::string usage(const std::filesystem::path& settings_file)
{
    std::string keys = kKeys;
    const std::size_t at = keys.find("%s");
    // The path goes in by position, so a percent sign in it is printed as it stands.
    keys.replace(at, 2, settings_file.empty() ? std::string("none (no configuration folder)") : settings_file.string());
    return kAbout + list_options(std::span<const Option<CommandLine>>(kOptions)) + keys;
}

}  // namespace platform
