#include "replay/options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/keyboard/key_file.h"

namespace replay {

const char* const kUsage =
    "Usage: tictactoe-replay [OPTION]...\n"
    "Runs the whole game on a machine without screen, keyboard or speaker, typing the\n"
    "keys given, and logs what it draws and sounds as one JSON object a line.\n"
    "\n"
    "  --keys \"TOKENS\"       the keys typed, in order, apart by blanks: a character,\n"
    "                        enter esc space tab backspace up down left right home end\n"
    "                        pgup pgdn ins del f1..f12, #N for the raw code N, #0:N for\n"
    "                        an extended key with scan code N; @MS types the keys after\n"
    "                        it MS milliseconds after the start, MS at most 86400000\n"
    "                        (a day)\n"
    "  --keys-file FILE      the keys from FILE, a key script over many lines (what\n"
    "                        tictactoe --record writes); lines starting with \"# \" are\n"
    "                        comments, \"# start-time SECONDS\" gives the start time\n"
    "  --start-time SECONDS  the calendar at the start, from 0 to 253402300799 (the\n"
    "                        last second of the year 9999; default: the key file's,\n"
    "                        else 1000000000)\n"
    "  --shots DIR           DIR/NNN.png at each key read, DIR/final.png at the end\n"
    "  --shot-at MS[,MS...]  with --shots: DIR/at-MS.png, the screen as it was shown\n"
    "                        MS milliseconds after the start (the screen the wait\n"
    "                        going on at MS showed)\n"
    "  --shot-every MS       with --shots: the screen as shown every MS milliseconds\n"
    "                        from the start, as DIR/NNNNNN.png, NNNNNN the moment\n"
    "                        in milliseconds\n"
    "  --refresh HZ          the display's refresh rate (default 60): the screen is\n"
    "                        shown when time passes, at most once a refresh\n"
    "  --animate FILE.gif    the screens as an animated GIF, as a 50 Hz display shows\n"
    "                        them, looping\n"
    "  --animate-from MS     with --animate: from MS milliseconds after the start\n"
    "  --animate-to MS       with --animate: up to MS (else to the end of the run)\n"
    "  --root DIR            the folder for drive E:; DIR/Desktop is the desktop folder\n"
    "                        (both made when DIR is missing). Without --root, a new\n"
    "                        temporary folder, named on standard error when the\n"
    "                        program wrote anything there, else removed: a replay\n"
    "                        never touches your own desktop\n"
    "  --no-display          start-up finds no graphics hardware\n"
    "  --no-fonts            the stroked font files are missing\n"
    "  --help                this text\n"
    "  --version             the version\n"
    "\n"
    "Exit code: the program's; 3 when it waited for a key and none was left to come;\n"
    "2 when the command line, a folder, a snapshot or the log (standard output)\n"
    "failed. See tictactoe-replay(6).\n";

namespace {

std::int64_t whole_number(const std::string& text, const std::string& option)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end || value < 0)
        throw std::invalid_argument(option + " wants a whole number, not \"" + text + "\"");
    return value;
}

std::int64_t milliseconds(const std::string& text, const std::string& option)
{
    const std::int64_t ms = whole_number(text, option);
    if (ms > std::numeric_limits<std::int64_t>::max() / 1000)
        throw std::invalid_argument(option + ": " + text + " is too far off");
    return ms;
}

std::vector<std::int64_t> moments(const std::string& list)
{
    std::vector<std::int64_t> all;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const auto item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::int64_t ms = whole_number(item, "--shot-at");
        if (ms > std::numeric_limits<std::int64_t>::max() / 1000)
            throw std::invalid_argument("--shot-at: " + item + " is too far off");
        all.push_back(ms);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

}  // namespace

Options parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    bool keys_given = false;
    for (std::size_t n = 0; n < arguments.size(); ++n) {
        std::string name = arguments[n];
        std::optional<std::string> value;
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto take_value = [&]() -> std::string {
            if (value)
                return *value;
            if (n + 1 >= arguments.size())
                throw std::invalid_argument(name + " wants a value");
            return arguments[++n];
        };
        const auto no_value = [&] {
            if (value)
                throw std::invalid_argument(name + " takes no value");
        };

        if (name == "--keys-file") {
            if (options.keys_file)
                throw std::invalid_argument("--keys-file is given twice");
            options.keys_file = take_value();
        } else if (name == "--keys") {
            if (keys_given)
                throw std::invalid_argument("--keys is given twice");
            keys_given = true;
            try {
                options.keys = platform::parse_key_script(take_value());
            } catch (const std::invalid_argument& error) {
                throw std::invalid_argument(std::string("--keys: ") + error.what());
            }
        } else if (name == "--start-time") {
            const std::string seconds = take_value();
            options.start_time = whole_number(seconds, name);
            if (options.start_time > platform::kLatestStartTime)
                throw std::invalid_argument("--start-time: " + seconds + " is after the year 9999");
            options.start_time_given = true;
        } else if (name == "--shots") {
            options.shots = take_value();
        } else if (name == "--shot-at") {
            options.shot_at_ms = moments(take_value());
        } else if (name == "--animate") {
            options.animation = take_value();
        } else if (name == "--animate-from") {
            options.animate_from_ms = milliseconds(take_value(), name);
        } else if (name == "--animate-to") {
            options.animate_to_ms = milliseconds(take_value(), name);
        } else if (name == "--shot-every") {
            options.shot_every_ms = whole_number(take_value(), name);
            if (options.shot_every_ms == 0 || options.shot_every_ms > std::numeric_limits<std::int64_t>::max() / 1000)
                throw std::invalid_argument("--shot-every wants a number of milliseconds from 1 on");
        } else if (name == "--refresh") {
            options.refresh_hz = whole_number(take_value(), name);
            if (options.refresh_hz < 1 || options.refresh_hz > 1'000'000)
                throw std::invalid_argument("--refresh wants a rate from 1 to 1000000 Hz");
        } else if (name == "--root") {
            options.root = take_value();
        } else if (name == "--no-display") {
            no_value();
            options.no_display = true;
        } else if (name == "--no-fonts") {
            no_value();
            options.no_fonts = true;
        } else if (name == "--help" || name == "-h") {
            no_value();
            options.help = true;
        } else if (name == "--version") {
            no_value();
            options.version = true;
        } else {
            throw std::invalid_argument("unknown option: " + name);
        }
    }
    if (!options.shot_at_ms.empty() && !options.shots)
        throw std::invalid_argument("--shot-at needs --shots");
    if (keys_given && options.keys_file)
        throw std::invalid_argument("--keys and --keys-file do not go together");
    if (!options.animation && (options.animate_from_ms != 0 || options.animate_to_ms))
        throw std::invalid_argument("--animate-from and --animate-to need --animate");
    if (options.animate_to_ms && *options.animate_to_ms <= options.animate_from_ms)
        throw std::invalid_argument("--animate-to must come after --animate-from");
    if (options.shot_every_ms != 0 && !options.shots)
        throw std::invalid_argument("--shot-every needs --shots");
    return options;
}

void load_keys_file(Options& options)
{
    if (!options.keys_file)
        return;
    platform::KeyFile file = platform::read_recording(options.keys_file->string());
    options.keys = std::move(file.keys);
    if (file.start_time && !options.start_time_given)
        options.start_time = *file.start_time;
}

}  // namespace replay
