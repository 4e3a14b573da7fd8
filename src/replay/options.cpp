/*
 * Turns the command line into an Options. Each row of the table joins an option's help text to a
 * function that checks its value and stores it; parse_options() applies the rows and then checks
 * how the options fit together, and usage() prints the same table. load_keys_file() comes
 * afterwards, as a step of its own, because it relies on those checks and on the note of whether a
 * start time was typed. What is wrong in a value or a combination is thrown as
 * std::invalid_argument with a message that names the option.
 */
#include "replay/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/keyboard/key_file.h"
#include "platform/session/option_table.h"

namespace replay {

namespace {

// Takes decimal digits alone, from 0 to the largest 64-bit value. from_chars skips no blanks and
// stops at the first character that does not fit, so "12x" is refused because `last` falls short
// of `end`. A number too large comes back as an error, and "-5" parses but fails the test for a
// negative value.
std::int64_t whole_number(const std::string& text, std::string_view option)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end || value < 0)
        throw std::invalid_argument(std::string(option) + " wants a whole number, not \"" + text + "\"");
    return value;
}

std::int64_t milliseconds(const std::string& text, std::string_view option)
{
    const std::int64_t ms = whole_number(text, option);
    // Times are counted in microseconds elsewhere, so a moment must survive being multiplied by
    // 1000: the largest accepted is 9223372036854775 ms.
    if (ms > std::numeric_limits<std::int64_t>::max() / 1000)
        throw std::invalid_argument(std::string(option) + ": " + text + " is too far off");
    return ms;
}

// The moments come back in rising order, each once: "500,100,500" gives 100 and 500. There is at
// least one, since an empty list, like an empty item in "1,,2" or after a last comma, is refused
// as no number. That lets parse_options() take an empty vector to mean that --shot-at was not
// given.
std::vector<std::int64_t> moments(const std::string& list)
{
    std::vector<std::int64_t> all;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const auto item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        all.push_back(milliseconds(item, "--shot-at"));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(all.begin(), all.end());
    // std::unique drops only equal neighbours, so the sort has to come first.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// A new option is one row here, and --help lists it. Every option is given at most
// once: a second one would say something the first one already said otherwise.
constexpr platform::Option<Options> kOptions[] = {
    {{"--keys", "", platform::Takes::text, "\"TOKENS\"",
      "the keys typed, in order, apart by blanks: a character,\n"
      "enter esc space tab backspace up down left right home\n"
      "end pgup pgdn ins del f1..f12, #N for the raw code N,\n"
      "#0:N for an extended key with scan code N; @MS types\n"
      "the keys after it MS milliseconds after the start, MS\n"
      "at most 86400000 (a day)"},
     [](Options& options, const std::string& script) {
         try {
             options.keys = platform::parse_key_script(script);
         } catch (const std::invalid_argument& error) {
             // The parser's message does not have to know the option, so its name is put in front
             // here.
             throw std::invalid_argument(std::string("--keys: ") + error.what());
         }
         // Noted apart from the keys themselves, so that the clash with --keys-file is found
         // whatever the script holds.
         options.keys_given = true;
     }},
    {{"--keys-file", "", platform::Takes::path, "FILE",
      "the keys from FILE, a key script over many lines (what\n"
      "tictactoe --record writes); lines starting with \"# \" are\n"
      "comments, \"# start-time SECONDS\" gives the start time;\n"
      "or a run text, or a link holding one, in FILE's place"},
     [](Options& options, const std::string& file) { options.keys_file = file; }},
    {{"--start-time", "", platform::Takes::text, "SECONDS",
      "the calendar at the start, from 0 to 253402300799 (the\n"
      "last second of the year 9999; default: the key file's,\n"
      "else 1000000000)"},
     [](Options& options, const std::string& seconds) {
         options.start_time = whole_number(seconds, "--start-time");
         // The value is already stored when this throws, which does no harm: the Options being
         // filled is local to parse_options() and is lost with the exception.
         if (options.start_time > platform::kLatestStartTime)
             throw std::invalid_argument("--start-time: " + seconds + " is after the year 9999");
         // Tells a typed time from the default, even when the two are equal; load_keys_file()
         // needs this to decide whose time wins.
         options.start_time_given = true;
     }},
    {{"--shots", "", platform::Takes::path, "DIR", "DIR/NNN.png at each key read, DIR/final.png at the end"},
     [](Options& options, const std::string& folder) { options.shots = folder; }},
    {{"--shot-at", "", platform::Takes::text, "MS[,MS...]",
      "with --shots: DIR/at-MS.png, the screen as it was shown\n"
      "MS milliseconds after the start (the screen the wait\n"
      "going on at MS showed)"},
     [](Options& options, const std::string& list) { options.shot_at_ms = moments(list); }},
    {{"--shot-every", "", platform::Takes::text, "MS",
      "with --shots: the screen as shown every MS milliseconds\n"
      "from the start, as DIR/NNNNNN.png, NNNNNN the moment\n"
      "in milliseconds"},
     [](Options& options, const std::string& ms) {
         options.shot_every_ms = whole_number(ms, "--shot-every");
         // 0 is refused because parse_options() reads it as "not given". The upper bound is the
         // one milliseconds() keeps, for the same conversion to microseconds.
         if (options.shot_every_ms == 0 || options.shot_every_ms > std::numeric_limits<std::int64_t>::max() / 1000)
             throw std::invalid_argument("--shot-every wants a number of milliseconds from 1 on");
     }},
    {{"--refresh", "", platform::Takes::text, "HZ",
      "the display's refresh rate (default 60): the screen is\n"
      "shown when time passes, at most once a refresh"},
     [](Options& options, const std::string& hz) {
         options.refresh_hz = whole_number(hz, "--refresh");
         // At 1000000 Hz a refresh lasts one microsecond, the smallest step of the replay's clock;
         // a higher rate would make it shorter than that, and a rate of 0 has no length at all.
         if (options.refresh_hz < 1 || options.refresh_hz > 1'000'000)
             throw std::invalid_argument("--refresh wants a rate from 1 to 1000000 Hz");
     }},
    {{"--animate", "", platform::Takes::path, "FILE.gif",
      "the screens as an animated GIF, as a 50 Hz display shows\n"
      "them, looping"},
     [](Options& options, const std::string& file) { options.animation = file; }},
    {{"--animate-from", "", platform::Takes::text, "MS", "with --animate: from MS milliseconds after the start"},
     [](Options& options, const std::string& ms) { options.animate_from_ms = milliseconds(ms, "--animate-from"); }},
    {{"--animate-to", "", platform::Takes::text, "MS", "with --animate: up to MS (else to the end of the run)"},
     [](Options& options, const std::string& ms) { options.animate_to_ms = milliseconds(ms, "--animate-to"); }},
    {{"--video", "", platform::Takes::path, "FILE.webm",
      "the run as a video with its sound: WebM (VP9, lossless,\n"
      "60 frames a second, as a 60 Hz display shows them; Opus,\n"
      "the PC speaker's square wave at its moments); or, for\n"
      "FILE.mp4, MP4 (H.264 and AAC, as phones and chats play)"},
     [](Options& options, const std::string& file) { options.video = file; }},
    {{"--video-from", "", platform::Takes::text, "MS", "with --video: from MS milliseconds after the start"},
     [](Options& options, const std::string& ms) { options.video_from_ms = milliseconds(ms, "--video-from"); }},
    {{"--video-to", "", platform::Takes::text, "MS", "with --video: up to MS (else to the end of the run)"},
     [](Options& options, const std::string& ms) { options.video_to_ms = milliseconds(ms, "--video-to"); }},
    {{"--video-scale", "", platform::Takes::text, "N", "with --video: a screen pixel N x N (1 to 8, default 1)"},
     [](Options& options, const std::string& n) {
         options.video_scale = whole_number(n, "--video-scale");
         // The range is checked here, but whether --video was given is left to parse_options(),
         // since it may come later on the command line.
         if (options.video_scale < 1 || options.video_scale > 8)
             throw std::invalid_argument("--video-scale wants a whole number from 1 to 8");
     }},
    {{"--check", "", platform::Takes::text, "FILE|TEXT",
      "say whether a recording (a key file, or a run text or a\n"
      "link holding one) is well formed, which kind and version\n"
      "it is, and how long its run lasts; nothing else is done"},
     [](Options& options, const std::string& recording) { options.check = recording; }},
    {{"--root", "", platform::Takes::path, "DIR",
      "the folder for drive E:; DIR/Desktop is the desktop\n"
      "folder (both made when DIR is missing). Without --root,\n"
      "a new temporary folder in $TMPDIR (else /tmp), named\n"
      "on standard error when the program wrote anything\n"
      "there, else removed: a replay never touches your own\n"
      "desktop"},
     [](Options& options, const std::string& folder) { options.root = folder; }},
    {{"--no-display", "", platform::Takes::nothing, "", "start-up finds no graphics hardware"},
     [](Options& options, const std::string&) { options.no_display = true; }},
    {{"--no-fonts", "", platform::Takes::nothing, "", "the stroked font files are missing"},
     [](Options& options, const std::string&) { options.no_fonts = true; }},
    {{"--help", "-h", platform::Takes::nothing, "", "this text"},
     [](Options& options, const std::string&) { options.help = true; }},
    {{"--version", "", platform::Takes::nothing, "", "the version"},
     [](Options& options, const std::string&) { options.version = true; }},
};

// usage() prints this above the option list and kExitCodes below it; the blank lines between the
// parts belong to these two texts.
const char* const kAbout =
    "Usage: tictactoe-replay [OPTION]...\n"
    "Runs the whole game on a machine without screen, keyboard or speaker, typing the\n"
    "keys given, and logs what it draws and sounds as one JSON object a line.\n"
    "\n";

const char* const kExitCodes =
    "\n"
    "Each option is given at most once. No output may be an input or another output\n"
    "(the key file, the GIF, the pictures, the credits file and its copy).\n"
    "\n"
    "Exit code: the program's; 3 when it waited for a key and none was left to come;\n"
    "2 when the command line, a folder, a snapshot, the animation or the log\n"
    "(standard output) failed, or memory ran out. See tictactoe-replay(6).\n";

}  // namespace

// The checks on pairs of options wait until every argument is applied, so their order on the
// command line does not matter: --shot-at may come before the --shots it needs. Of several
// clashes, the first one tested here is the one reported.
Options parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    platform::apply_arguments(std::span<const platform::Option<Options>>(kOptions), arguments, options);
    if (!options.shot_at_ms.empty() && !options.shots)
        throw std::invalid_argument("--shot-at needs --shots");
    if (options.keys_given && options.keys_file)
        throw std::invalid_argument("--keys and --keys-file do not go together");
    // A start of 0 counts as not given, as it asks for nothing but the usual beginning. The end is
    // an optional, so giving it with any value needs --animate.
    if (!options.animation && (options.animate_from_ms != 0 || options.animate_to_ms))
        throw std::invalid_argument("--animate-from and --animate-to need --animate");
    // The stretch must have some length: from 2000 to 2000 is refused, and so is an end of 0 when
    // no start is given.
    if (options.animate_to_ms && *options.animate_to_ms <= options.animate_from_ms)
        throw std::invalid_argument("--animate-to must come after --animate-from");
    if (options.shot_every_ms != 0 && !options.shots)
        throw std::invalid_argument("--shot-every needs --shots");
    // The scale is compared with its default, 1, in the way the start is compared with 0.
    if (!options.video && (options.video_from_ms != 0 || options.video_to_ms || options.video_scale != 1))
        throw std::invalid_argument("--video-from, --video-to and --video-scale need --video");
    if (options.video_to_ms && *options.video_to_ms <= options.video_from_ms)
        throw std::invalid_argument("--video-to must come after --video-from");
    // Two forms pass: a single argument holding the option and its value together, or two
    // arguments with the option first and the recording after it.
    if (options.check && arguments.size() != 1 && !(arguments.size() == 2 && arguments[0].starts_with("--check")))
        throw std::invalid_argument("--check goes alone: it replays nothing and writes nothing");
    return options;
}

std::string usage()
{
    return kAbout + platform::list_options(std::span<const platform::Option<Options>>(kOptions)) + kExitCodes;
}

// Call this after parse_options(), which has refused --keys beside --keys-file, so the keys
// replaced here were not typed by the user. Errors in reading the recording pass through to the
// caller.
void load_keys_file(Options& options)
{
    if (!options.keys_file)
        return;
    platform::KeyFile file = platform::read_recording(options.keys_file->string());
    options.keys = std::move(file.keys);
    // A typed --start-time wins over the file's, and the file's over the default. With 7 typed and
    // 5 in the file the run starts at 7; a file without a time changes nothing.
    if (file.start_time && !options.start_time_given)
        options.start_time = *file.start_time;
}

}  // namespace replay
