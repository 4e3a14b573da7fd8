/*
 * Checks how a command line becomes options, how those options override stored settings for one
 * run, and what the usage text lists. Most tests walk a table whose rows hold the arguments, the
 * expected values and an error that is null for a good line. A good row compares the parsed
 * fields; a bad one must throw std::invalid_argument with a message that begins with the given
 * text. The speech and narration tests go one step further and pass the parsed line with a filled
 * Settings to settings_for_run, so that they see which of the two wins.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/session/command_line.h"

namespace platform {
namespace {

// At namespace scope, not inside the test, because the fixture, the printer and the instantiation
// all name it.
struct LineCase {
    const char* name;
    // Without the program's name: an empty list is a command line with no arguments.
    std::vector<std::string> arguments;
    // Compared for a good line only; a row with an error leaves them false.
    bool help, version;
    const char* error;  // the message's start, or nullptr when the line is good
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its output
// instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

// Its tests are registered under the instantiation's prefix, as Lines/ParseCommandLine, so the
// plain TESTs of the same name below form a separate suite and do not clash with this fixture.
class ParseCommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLine, AsksForWhatItSaysOrIsRefusedInOneLine)
{
    const LineCase& c = GetParam();
    // No try here: an exception for a good line leaves the test body, and GoogleTest reports it as
    // a failure.
    if (c.error == nullptr) {
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        return;
    }
    try {
        parse_command_line(c.arguments);
        // Reached only when nothing was thrown. Another type of exception is not caught below and
        // fails the test too.
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& wrong) {
        const std::string message = wrong.what();
        // Searching backwards from position 0 can match only at the start, so 0 means "begins
        // with"; the same words later in the message give npos.
        EXPECT_EQ(message.rfind(c.error, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The names become parts of test names, so each must be unique and made of letters, digits or
// underscores. Note that -h and --help count as one option: giving both is refused under the long
// name, whereas --version with --help is fine and sets both flags.
const LineCase kLineCases[] = {
    {"Nothing", {}, false, false, nullptr},
    {"Help", {"--help"}, true, false, nullptr},
    {"ShortHelp", {"-h"}, true, false, nullptr},
    {"Version", {"--version"}, false, true, nullptr},
    {"Both", {"--version", "--help"}, true, true, nullptr},
    {"UnknownOption", {"--frobnicate"}, false, false, "unknown option '--frobnicate'"},
    {"UnknownAfterAGoodOne", {"--help", "--frobnicate"}, false, false, "unknown option '--frobnicate'"},
    {"UnknownWithValue", {"--frobnicate=1"}, false, false, "unknown option '--frobnicate'"},
    {"UnknownShort", {"-x"}, false, false, "unknown option '-x'"},
    {"NoAbbreviation", {"--vers"}, false, false, "unknown option '--vers'"},
    {"ValueForAFlag", {"--version=2"}, false, false, "--version takes no value"},
    {"Argument", {"game.txt"}, false, false, "unexpected argument 'game.txt'"},
    {"LoneDash", {"-"}, false, false, "unexpected argument '-'"},
    {"EndOfOptions", {"--"}, false, false, "unexpected argument '--'"},
    {"Empty", {""}, false, false, "unexpected argument ''"},
    {"HelpTwice", {"--help", "-h"}, false, false, "--help is given twice"},
    {"VersionTwice", {"--version", "--version"}, false, false, "--version is given twice"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ParseCommandLine, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ParseCommandLine, TakesTheFileOfARecordingOrOfAPlayback)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* record;  // nullptr: none
        const char* playback;  // nullptr: none
        const char* error;  // the message's start, or nullptr when the line is good
    };
    // The word after an option is its value even if it begins with dashes, so "--odd.keys" is a
    // file here. Repeating an option is refused even with the same value, as with the two
    // playbacks of "a".
    const Case cases[] = {
        {{"--record", "run.keys"}, "run.keys", nullptr, nullptr},
        {{"--record=my run.keys"}, "my run.keys", nullptr, nullptr},
        {{"--playback", "--odd.keys"}, nullptr, "--odd.keys", nullptr},
        {{"--record", "a", "--record", "b"}, nullptr, nullptr, "--record is given twice"},
        {{"--playback=a", "--playback", "a"}, nullptr, nullptr, "--playback is given twice"},
        {{"--record"}, nullptr, nullptr, "--record wants a FILE"},
        {{"--playback="}, nullptr, nullptr, "--playback wants a FILE"},
        {{"--record", "a", "--playback", "b"}, nullptr, nullptr, "--record and --playback do not go together"},
    };
    for (const Case& c : cases) {
        // front() needs at least one argument, which each row here has; a row with an empty list
        // would have to be traced with PrintToString, as in the tests below.
        SCOPED_TRACE(c.arguments.front());
        try {
            const CommandLine line = parse_command_line(c.arguments);
            EXPECT_EQ(c.error, nullptr) << "accepted";
            // Turns "not given" into the same text on both sides, so an empty optional matches a
            // null pointer and a null pointer is never made into a string.
            EXPECT_EQ(line.record.value_or("(none)"), c.record ? c.record : "(none)");
            EXPECT_EQ(line.playback.value_or("(none)"), c.playback ? c.playback : "(none)");
        } catch (const std::invalid_argument& wrong) {
            // Must be an ASSERT: the next line hands c.error to rfind, which may not get a null
            // pointer. It ends the whole test, so later rows are not tried.
            ASSERT_NE(c.error, nullptr) << wrong.what();
            EXPECT_EQ(std::string(wrong.what()).rfind(c.error, 0), 0u) << wrong.what();
        }
    }
}

// How speech sounds, for one run: over the settings file's, or refused in one line.
TEST(ParseCommandLine, TakesTheSpeechRateVoiceAndLanguageOfOneRun)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> rate;
        const char* voice;
        const char* language;
        const char* error;  // the message's start, or nullptr when the line is good
    };
    // An empty voice or language means "not given". The "-40" shows that a negative number after a
    // space is read as the value, not as an option.
    const Case cases[] = {
        {{"--speech-rate", "-40"}, -40, "", "", nullptr},
        {{"--speech-rate=100", "--speech-voice", "Alan Black", "--speech-language=pt-BR"},
         100,
         "Alan Black",
         "pt-BR",
         nullptr},
        {{"--speech-rate", "200"},
         std::nullopt,
         "",
         "",
         "--speech-rate wants a whole number from -100 to 100, not '200'"},
        {{"--speech-rate"}, std::nullopt, "", "", "--speech-rate wants a N"},
        {{"--speech-voice", " x"}, std::nullopt, "", "", "--speech-voice wants the name of a voice, not ' x'"},
        {{"--speech-language", "en_GB"},
         std::nullopt,
         "",
         "",
         "--speech-language wants a language code such as en or pt-BR, not 'en_GB'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        try {
            // Stand for what the settings file holds. Both differ from what the rows ask for, so a
            // value that was not overridden can be told from one that was.
            Settings stored;
            stored.speech_rate = 5;
            stored.speech_voice = "stored";
            // Parsing and merging share the try, so a refusal from either counts as the row's
            // error.
            const Settings run = settings_for_run(parse_command_line(c.arguments), stored);
            EXPECT_EQ(c.error, nullptr) << "accepted";
            EXPECT_EQ(run.speech_rate, c.rate.value_or(5));
            // Tests the first character: an empty expected voice means the stored one must come
            // through.
            EXPECT_EQ(run.speech_voice, *c.voice ? c.voice : "stored");
            // No language was stored, so a row without one expects the default, which is empty.
            EXPECT_EQ(run.speech_language, c.language);
        } catch (const std::invalid_argument& wrong) {
            ASSERT_NE(c.error, nullptr) << wrong.what();
            EXPECT_EQ(std::string(wrong.what()).rfind(c.error, 0), 0u) << wrong.what();
        }
    }
}

TEST(ParseCommandLine, TakesTheSettingsOfOneRun)
{
    struct Case {
        std::vector<std::string> arguments;
        // Three states: true for --fullscreen, false for --window, and no value when neither was
        // given, which leaves the choice to the stored settings.
        std::optional<bool> fullscreen;
        std::optional<int> scale;
        std::optional<int> display;
        bool mute, save;
        const char* error;  // the message's start, or nullptr when the line is good
    };
    // "fit" is read as scale 0, which is why a typed "0" must be refused and not quietly taken as
    // fit. The rows for "2x" and "FIT" give just the start of the message, enough to show that
    // trailing letters and capitals are refused.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, std::nullopt, false, false, nullptr},
        {{"--fullscreen"}, true, std::nullopt, std::nullopt, false, false, nullptr},
        {{"--window"}, false, std::nullopt, std::nullopt, false, false, nullptr},
        {{"--window", "--window"}, std::nullopt, std::nullopt, std::nullopt, false, false, "--window is given twice"},
        {{"--scale", "1"}, std::nullopt, 1, std::nullopt, false, false, nullptr},
        {{"--scale=fit", "--display", "1"}, std::nullopt, 0, 1, false, false, nullptr},
        {{"--mute", "--save", "--fullscreen"}, true, std::nullopt, std::nullopt, true, true, nullptr},
        {{"--fullscreen", "--window"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false,
         false,
         "--window and --fullscreen do not go together"},
        {{"--scale", "0"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false,
         false,
         "--scale wants a whole multiple from 1, or fit, not '0'"},
        {{"--scale", "2x"}, std::nullopt, std::nullopt, std::nullopt, false, false, "--scale wants"},
        {{"--scale", "FIT"}, std::nullopt, std::nullopt, std::nullopt, false, false, "--scale wants"},
        {{"--display", "-1"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         false,
         false,
         "--display wants a display number from 0, not '-1'"},
        {{"--display"}, std::nullopt, std::nullopt, std::nullopt, false, false, "--display wants a N"},
        {{"--mute=yes"}, std::nullopt, std::nullopt, std::nullopt, false, false, "--mute takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        try {
            const CommandLine line = parse_command_line(c.arguments);
            EXPECT_EQ(c.error, nullptr) << "accepted";
            EXPECT_EQ(line.fullscreen, c.fullscreen);
            // Compares the optionals themselves, so scale 0 (fit) is not mistaken for no scale
            // given.
            EXPECT_EQ(line.scale, c.scale);
            EXPECT_EQ(line.display, c.display);
            EXPECT_EQ(line.mute, c.mute);
            EXPECT_EQ(line.save, c.save);
        } catch (const std::invalid_argument& wrong) {
            ASSERT_NE(c.error, nullptr) << wrong.what();
            EXPECT_EQ(std::string(wrong.what()).rfind(c.error, 0), 0u) << wrong.what();
        }
    }
}

// --speak and --narrate turn the narrator's voices on for the run, over the file's.
TEST(SettingsForRun, SpeakAndNarrateTurnTheirVoicesOnOverTheFile)
{
    struct Case {
        std::vector<std::string> arguments;
        bool stored_speech, stored_narration;
        bool speech, narration;
    };
    // The options can only turn a voice on: the second row keeps both stored voices without any
    // option, and the last adds speech to a narration that was already on.
    const Case cases[] = {
        {{}, false, false, false, false},
        {{}, true, true, true, true},
        {{"--speak"}, false, false, true, false},
        {{"--narrate"}, false, false, false, true},
        {{"--speak", "--narrate"}, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Settings stored;
        stored.speech = c.stored_speech;
        stored.narration = c.stored_narration;
        const Settings run = settings_for_run(parse_command_line(c.arguments), stored);
        EXPECT_EQ(run.speech, c.speech);
        EXPECT_EQ(run.narration, c.narration);
    }
    // Kept out of the table, whose rows have no error field: neither option takes a value or may
    // be repeated.
    EXPECT_THROW(parse_command_line({"--speak=yes"}), std::invalid_argument);
    EXPECT_THROW(parse_command_line({"--narrate", "--narrate"}), std::invalid_argument);
}

TEST(Usage, ListsEveryOptionTheParserTakes)
{
    const std::string text = usage("/home/someone/.config/tictactoe/tictactoe.ini");
    EXPECT_NE(text.find("The settings file: /home/someone/.config/tictactoe/tictactoe.ini\n"), std::string::npos)
        << text;
    // The line break and two spaces before the name, and the space after it, demand an entry of
    // its own with exactly this value word; a mention within a sentence does not count.
    for (const char* option :
         {"--fullscreen", "--window", "--scale N|fit", "--display N", "--mute", "--speak", "--narrate", "--save"}) {
        EXPECT_NE(text.find(std::string("\n  ") + option + " "), std::string::npos) << option << " is not listed";
    }
    EXPECT_EQ(text.rfind("Usage: tictactoe [OPTION]...\n", 0), 0u) << text;
    for (const char* option : {"-h, --help", "--version", "--record FILE", "--playback FILE"}) {
        EXPECT_NE(text.find(std::string("\n  ") + option + " "), std::string::npos) << option << " is not listed";
    }
    // Keys may stand anywhere in the text, so only their presence is checked.
    for (const char* key : {"Print Screen", "Ctrl+F5", "Alt+Enter", "Scroll Lock"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace platform
