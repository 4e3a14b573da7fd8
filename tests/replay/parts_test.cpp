// The replay tool's command line and its JSON, apart from a run.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/event_log.h"
#include "replay/options.h"

namespace {

using replay::parse_options;

TEST(Options, EveryOptionIsReadWithItsValueInEitherSpelling)
{
    const auto options =
        parse_options({"--keys", "1 @500 enter", "--start-time=42", "--shots", "out", "--shot-at", "900,100,900",
                       "--shot-every=250", "--refresh", "1000", "--root=r", "--no-display", "--no-fonts"});
    ASSERT_EQ(options.keys.size(), 2u);
    // Script times are milliseconds and stored times microseconds: @500 becomes 500 * 1000 =
    // 500'000.
    EXPECT_EQ(options.keys[1].at, 500'000);
    EXPECT_EQ(options.keys[1].key.ascii, 13);
    EXPECT_EQ(options.start_time, 42);
    EXPECT_EQ(options.shots, std::filesystem::path("out"));
    // The list was typed as 900,100,900: it comes back in ascending order with the duplicate
    // dropped.
    EXPECT_EQ(options.shot_at_ms, (std::vector<std::int64_t>{100, 900}));
    EXPECT_EQ(options.shot_every_ms, 250);
    EXPECT_EQ(options.refresh_hz, 1000);
    EXPECT_EQ(options.root, std::filesystem::path("r"));
    EXPECT_TRUE(options.no_display);
    EXPECT_TRUE(options.no_fonts);

    // The far ends of what is taken.
    const auto latest = parse_options({"--start-time", "253402300799", "--keys", "@86400000 x"});
    // Both values are the largest accepted. One second more, 253402300800, and one millisecond
    // more, @86400001, are among the refused command lines of the next test but one.
    EXPECT_EQ(latest.start_time, 253'402'300'799);
    EXPECT_EQ(latest.keys.at(0).at, 86'400'000'000);

    const auto defaults = parse_options({});
    EXPECT_TRUE(defaults.keys.empty());
    EXPECT_EQ(defaults.start_time, 1'000'000'000);
    // Zero means no periodic shots. It can only come from the default, since an explicit
    // --shot-every 0 is refused.
    EXPECT_EQ(defaults.shot_every_ms, 0);
    EXPECT_EQ(defaults.refresh_hz, 60);
    EXPECT_FALSE(defaults.shots || defaults.root || defaults.no_display || defaults.no_fonts);
}

TEST(Options, TheKeysFileAndTheAnimationAreReadWithTheirParts)
{
    const auto options =
        parse_options({"--keys-file=run.keys", "--animate", "a.gif", "--animate-from", "1000", "--animate-to=5080"});
    // Parsing keeps only the path: keys stays empty, and run.keys need not exist for this test.
    EXPECT_EQ(options.keys_file, std::filesystem::path("run.keys"));
    EXPECT_TRUE(options.keys.empty());
    // start_time has a default, so its value alone cannot tell whether the user gave one. This
    // flag can, which matters because a key file holds a start time too.
    EXPECT_FALSE(options.start_time_given);
    EXPECT_EQ(options.animation, std::filesystem::path("a.gif"));
    EXPECT_EQ(options.animate_from_ms, 1000);
    EXPECT_EQ(options.animate_to_ms, 5080);
    EXPECT_TRUE(parse_options({"--start-time", "5"}).start_time_given);
}

TEST(Options, ACommandLineThatMakesNoSenseIsRefused)
{
    // Each row is a whole command line: an unknown name, a missing or malformed value, a number
    // out of range, an option given twice, two sources of keys, or an option without the one it
    // depends on, as --shot-at without --shots. Keep a new row wrong in one way only: the test
    // sees just the exception's type, so a second mistake would hide that the first is accepted.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--keys"},
        {"--keys", "x", "--keys", "y"},
        {"--keys", "upp"},
        {"--start-time", "-1"},
        {"--start-time", "soon"},
        {"--start-time", "253402300800"},
        {"--start-time", "9223372036854775807"},
        {"--keys", "@86400001 x"},
        {"--shot-at", "100"},
        {"--shots", "d", "--shot-at", "1,,2"},
        {"--no-display=yes"},
        {"extra"},
        {"--keys", "x", "--keys-file", "f"},
        {"--keys-file", "f", "--keys-file", "g"},
        {"--animate-from", "5"},
        {"--animate", "a.gif", "--animate-to", "0"},
        {"--animate", "a", "--animate-to", "x"},
        {"--shot-every", "100"},
        {"--shots", "d", "--shot-every", "0"},
        {"--refresh", "0"},
    };
    for (const auto& arguments : bad) {
        SCOPED_TRACE(arguments.front());
        // The type matters: a std::out_of_range escaping from a number conversion would fail here,
        // as it is not a std::invalid_argument.
        EXPECT_THROW(parse_options(arguments), std::invalid_argument);
    }
}

// One rule for every option: given once, as --keys always was; and a file or folder
// with no name at all is no file or folder.
TEST(Options, EachOptionIsGivenOnceAndEveryFileHasAName)
{
    // The error is the complete message, compared word for word, so rewording one in the parser
    // means changing it here.
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Repeats count across spellings: --shots a with --shots=b, and --help with -h, which is
    // reported under its long name. Repeating the same value is refused as well.
    const Case cases[] = {
        {{"--root", "a", "--root", "b"}, "--root is given twice"},
        {{"--shots", "a", "--shots=b"}, "--shots is given twice"},
        {{"--animate", "a.gif", "--animate", "a.gif"}, "--animate is given twice"},
        {{"--start-time", "1", "--start-time", "2"}, "--start-time is given twice"},
        {{"--shots", "d", "--shot-at", "1", "--shot-at", "2"}, "--shot-at is given twice"},
        {{"--no-display", "--no-display"}, "--no-display is given twice"},
        {{"--help", "-h"}, "--help is given twice"},
        {{"--keys", "x", "--keys", "x"}, "--keys is given twice"},
        {{"--root", ""}, "--root wants a DIR, not an empty name"},
        {{"--shots="}, "--shots wants a DIR, not an empty name"},
        {{"--animate", ""}, "--animate wants a FILE.gif, not an empty name"},
        {{"--keys-file", ""}, "--keys-file wants a FILE, not an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        try {
            parse_options(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
    // An empty key script is still a key script: no key comes.
    EXPECT_TRUE(parse_options({"--keys", ""}).keys.empty());
}

TEST(Usage, ListsEveryOptionTheParserTakesAndNoOther)
{
    const std::string text = replay::usage();
    // rfind with position 0 can match only at the very start, so this tests the prefix without
    // searching the whole text.
    EXPECT_EQ(text.rfind("Usage: tictactoe-replay [OPTION]...\n", 0), 0u) << text;
    std::istringstream lines(text);
    std::size_t listed = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        // Only lines with two spaces and a dash introduce an option; headings and continuation
        // lines are passed over.
        if (!line.starts_with("  -"))
            continue;
        ++listed;
        // The name a line lists is taken (it may still want a value).
        std::string name = line.substr(2, line.find_first_of(" ,", 2) - 2);
        // The name ends at the first space or comma, so a line starting with -h, --help yields -h.
        // An exception is fine here, as for --keys without its value, unless it calls the option
        // unknown.
        try {
            parse_options({name});
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()).find("unknown option"), std::string::npos) << line;
        }
    }
    // Now the other way round: every expected option must be in the text. The newline and indent
    // tie the match to the start of a line, and the trailing space keeps a longer placeholder from
    // passing for a shorter one.
    for (const char* option :
         {"--keys \"TOKENS\"", "--keys-file FILE", "--start-time SECONDS", "--shots DIR",       "--shot-at MS[,MS...]",
          "--shot-every MS",   "--refresh HZ",     "--animate FILE.gif",   "--animate-from MS", "--animate-to MS",
          "--video FILE.webm", "--video-from MS",  "--video-to MS",        "--video-scale N",   "--check FILE|TEXT",
          "--root DIR",        "--no-display",     "--no-fonts",           "-h, --help",        "--version"})
        EXPECT_NE(text.find(std::string("\n  ") + option + " "), std::string::npos) << option << " is not listed";
    // The list above has 20 entries, each found on a line of its own, so an equal count leaves no
    // room for an unexpected one. A new option needs both the list and this number changed.
    EXPECT_EQ(listed, 20u);
}

TEST(EventLog, StringsAreValidJsonWhateverTheyHold)
{
    EXPECT_EQ(replay::json_string("plain"), "\"plain\"");
    EXPECT_EQ(replay::json_string("a \"q\" \\ b"), "\"a \\\"q\\\" \\\\ b\"");
    // Control characters, 0x7f and bytes above it become four-digit escapes. The byte 0xe9 must be
    // widened as unsigned to give 00e9; sign extension would turn it into ffe9.
    EXPECT_EQ(replay::json_string(std::string("\n\t\x01\x7f\xe9", 5)), "\"\\u000a\\u0009\\u0001\\u007f\\u00e9\"");
}

TEST(EventLog, EachEventIsOneLineWithItsTimeFirst)
{
    std::ostringstream out;
    replay::EventLog log(out);
    log.text(5, {10, 20, 14, 7, 3, "X"});
    log.board(6, "X-O------");
    log.tone(7, 1000);
    log.silence(8);
    log.key_wait(9);
    log.screen(10, {"a", ""});
    log.exit(11, 3);
    // Field order is part of the format. The recording tests cut each line at its event field to
    // drop the time, and read the time from the sixth character on, so it has to stay first.
    EXPECT_EQ(out.str(),
              "{\"t\":5,\"event\":\"text\",\"x\":10,\"y\":20,\"color\":14,\"font\":7,\"size\":3,\"s\":\"X\"}\n"
              "{\"t\":6,\"event\":\"board\",\"cells\":\"X-O------\"}\n"
              "{\"t\":7,\"event\":\"tone\",\"hz\":1000}\n"
              "{\"t\":8,\"event\":\"silence\"}\n"
              "{\"t\":9,\"event\":\"key-wait\"}\n"
              "{\"t\":10,\"event\":\"screen\",\"lines\":[\"a\",\"\"]}\n"
              "{\"t\":11,\"event\":\"exit\",\"code\":3}\n");
}

}  // namespace
