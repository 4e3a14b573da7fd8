/*
 * Turns the program's arguments into a CommandLine, and writes the help text, both from the one
 * table of options. The parser splits each argument into a name and perhaps a value, finds its
 * row, checks the value against what the row wants and lets the row's function store it. The first
 * mistake throws, so a caller gets either a complete result or a message. usage() walks the same
 * rows between two fixed texts.
 */
#include "platform/sdl/command_line.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform::sdl {

namespace {

// One option: its names, the word for its value in the usage ("" when it takes none),
// what it does, and how it changes the command line.
struct Option {
    std::string_view name;  // "--help"
    std::string_view short_name;  // "-h", or ""
    std::string_view value;  // "FILE", or ""
    std::string_view what;
    // A plain function pointer, which a lambda without captures converts to. The value is an empty
    // string for an option that takes none.
    void (*apply)(CommandLine& line, const std::string& value);
};

// A new option is one row here, and --help lists it. Every option is given at most
// once: a second one would say something the first one already said otherwise.
constexpr Option kOptions[] = {
    {"--help", "-h", "", "print this text and end", [](CommandLine& line, const std::string&) { line.help = true; }},
    {"--version", "", "", "print the version and end",
     [](CommandLine& line, const std::string&) { line.version = true; }},
    {"--record", "", "FILE", "keep every key of the run, with its moment, in FILE",
     [](CommandLine& line, const std::string& file) { line.record = file; }},
    {"--playback", "", "FILE", "play the run kept in FILE, at its pace; Esc ends it",
     [](CommandLine& line, const std::string& file) { line.playback = file; }},
};

// Gives a pointer into the table, or null for an unknown name. Both names of an option lead to the
// same row, so the parser can spot a repeat by comparing pointers: "-h --help" counts as given
// twice.
const Option* find_option(std::string_view name)
{
    const auto found = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& option) {
        return name == option.name || (!option.short_name.empty() && name == option.short_name);
    });
    return found == std::end(kOptions) ? nullptr : found;
}

const char* const kAbout =
    "Usage: tictactoe [OPTION]...\n"
    "Plays one match of tic-tac-toe against the computer in a window: an animated\n"
    "title screen, the match, an animated credits screen, and the credits file\n"
    "TicTacToe.txt in the current folder (with a copy on the desktop) on the way out.\n"
    "\n";

const char* const kKeys =
    "\n"
    "Keys: a move is two digits 0-2, the row, then the column; Print Screen or\n"
    "Ctrl+F5 saves the screen as a PNG picture; Alt+Enter switches between the\n"
    "window and full screen.\n"
    "\n"
    "A recording plays again headless with tictactoe-replay --keys-file FILE.\n"
    "\n"
    "Exit code: 0 after a completed run, 1 without graphics, 2 when the credits file\n"
    "could not be written or the command line was wrong, 3 when a playback came to\n"
    "the end of its recording. See tictactoe(6).\n";

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments)
{
    CommandLine line;
    std::vector<const Option*> given;
    for (std::size_t n = 0; n < arguments.size(); ++n) {
        std::string name = arguments[n];
        // Refuses plain words, a lone "-" and a bare "--", which has no meaning as an end of
        // options here.
        if (name.size() < 2 || name[0] != '-' || name == "--")
            throw std::invalid_argument("unexpected argument '" + name + "'");
        std::optional<std::string> value;
        // Only long names are split, at the first equals sign: "--record=a=b" names the file
        // "a=b", while "-h=1" stays whole and is an unknown option.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const Option* option = find_option(name);
        if (option == nullptr)
            throw std::invalid_argument("unknown option '" + name + "'");
        if (std::find(given.begin(), given.end(), option) != given.end())
            throw std::invalid_argument(std::string(option->name) + " is given twice");
        given.push_back(option);
        if (option->value.empty()) {
            // Tests whether a value was given, not whether it holds text, so "--help=" is refused
            // as well.
            if (value)
                throw std::invalid_argument(std::string(option->name) + " takes no value");
        } else if (!value) {
            if (n + 1 >= arguments.size())
                throw std::invalid_argument(std::string(option->name) + " wants a " + std::string(option->value));
            // Takes the next argument whatever it looks like and steps over it: "--record --help"
            // records to a file called "--help".
            value = arguments[++n];
        }
        // Catches both "--record=" and an empty argument after the name. An option that wants a
        // value has one by now, so reading it is valid.
        if (!option->value.empty() && value->empty())
            throw std::invalid_argument(std::string(option->name) + " wants a " + std::string(option->value));
        option->apply(line, value.value_or(""));
    }
    // Checked after the loop, so the order of the two options makes no difference.
    if (line.record && line.playback)
        throw std::invalid_argument("--record and --playback do not go together");
    return line;
}

std::string usage()
{
    std::string text = kAbout;
    for (const Option& option : kOptions) {
        std::string names = "  ";
        if (!option.short_name.empty())
            names += std::string(option.short_name) + ", ";
        names += option.name;
        if (!option.value.empty())
            names += " " + std::string(option.value);
        // Pads the names to a column of 24: "  -h, --help" is 12 characters and gets 12 spaces.
        // Names too long for the column push their description right, with two spaces still
        // between.
        names.resize(std::max<std::size_t>(names.size() + 2, 24), ' ');
        text += names + std::string(option.what) + "\n";
    }
    return text + kKeys;
}

}  // namespace platform::sdl
