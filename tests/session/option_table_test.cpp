// The one option table engine: what it reads, what it refuses, and the usage it lists,
// for a small table of its own and for both programs' tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/session/command_line.h"
#include "platform/session/option_table.h"
#include "replay/options.h"

namespace platform {
namespace {

// What the small table's setters write into. The optionals keep "not given" apart from an empty
// value, which --count accepts.
struct Line {
    bool quiet = false;
    std::optional<std::string> file;
    std::optional<std::string> count;
};

// Each row gives the long name, the short one (empty for none), what kind of value it takes, the
// word for that value and the help text, then the function that stores it. A line break in the
// help text starts a continuation line in the list.
constexpr Option<Line> kTable[] = {
    {{"--quiet", "-q", Takes::nothing, "", "say nothing"}, [](Line& line, const std::string&) { line.quiet = true; }},
    {{"--file", "", Takes::path, "FILE", "read FILE,\nwhich must be there"},
     [](Line& line, const std::string& value) { line.file = value; }},
    {{"--count", "", Takes::text, "N", "count to N"}, [](Line& line, const std::string& value) { line.count = value; }},
};

// Starts from a fresh Line each time, so nothing carries over between cases; what apply_arguments
// throws goes on to the caller.
Line read(const std::vector<std::string>& arguments)
{
    Line line;
    apply_arguments(std::span<const Option<Line>>(kTable), arguments, line);
    return line;
}

TEST(OptionTable, ReadsEachSpellingOfAnOptionAndItsValue)
{
    struct Case {
        std::vector<std::string> arguments;
        bool quiet;
        const char* file;  // nullptr: not given
        const char* count;
    };
    // The value is split off at the first "=" only, so "--file=x=y" gives the file "x=y".
    const Case cases[] = {
        {{}, false, nullptr, nullptr},
        {{"-q"}, true, nullptr, nullptr},
        {{"--quiet", "--file", "a b"}, true, "a b", nullptr},
        {{"--file=x=y"}, false, "x=y", nullptr},
        {{"--file", "--quiet"}, false, "--quiet", nullptr},  // a value may look like an option
        {{"--count="}, false, nullptr, ""},  // text: its reader judges an empty one
        {{"--count", "3", "-q"}, true, nullptr, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Line line = read(c.arguments);
        EXPECT_EQ(line.quiet, c.quiet);
        EXPECT_EQ(line.file.value_or("(none)"), c.file ? c.file : "(none)");
        EXPECT_EQ(line.count.value_or("(none)"), c.count ? c.count : "(none)");
    }
}

TEST(OptionTable, RefusesWhatMakesNoSenseInOneLine)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // An empty value is refused for --file, which takes a path, though the test above accepts one
    // for --count, which takes text. A repeat is found across spellings: --quiet then -q is told
    // as --quiet given twice.
    const Case cases[] = {
        {{"word"}, "unexpected argument 'word'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--"}, "unexpected argument '--'"},
        {{""}, "unexpected argument ''"},
        {{"--loud"}, "unknown option '--loud'"},
        {{"--loud=1"}, "unknown option '--loud'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-q=1"}, "unknown option '-q=1'"},  // only a long name takes "=VALUE"
        {{"--qui"}, "unknown option '--qui'"},  // no abbreviation
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--quiet", "-q"}, "--quiet is given twice"},
        {{"--file", "a", "--file=a"}, "--file is given twice"},
        {{"--file"}, "--file wants a FILE"},
        {{"--count"}, "--count wants a N"},
        {{"--file="}, "--file wants a FILE, not an empty name"},
        {{"--file", ""}, "--file wants a FILE, not an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        try {
            read(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            // The whole message is compared here, not just its start.
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(OptionTable, ListsEveryOptionWithItsLinesFromOneColumn)
{
    // Help begins at column 24 on every line: "  -q, --quiet" is 13 characters and gets 11 spaces,
    // "  --count N" is 11 and gets 13, and a continuation line is 24 spaces before its words.
    EXPECT_EQ(list_options(std::span<const Option<Line>>(kTable)),
              "  -q, --quiet           say nothing\n"
              "  --file FILE           read FILE,\n"
              "                        which must be there\n"
              "  --count N             count to N\n");
}

// The two programs read their command lines alike: the same mistake is told in the
// same words by either.
TEST(OptionTable, BothProgramsRefuseTheSameMistakeInTheSameWords)
{
    const std::vector<std::vector<std::string>> mistakes = {
        {"--frobnicate"}, {"extra"}, {"--help", "-h"}, {"--version=2"}, {"-"},
    };
    for (const auto& arguments : mistakes) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        // New for each mistake, so a message from the one before cannot hide a program that
        // accepted this one.
        std::string game, replay;
        try {
            parse_command_line(arguments);
        } catch (const std::invalid_argument& error) {
            game = error.what();
        }
        try {
            replay::parse_options(arguments);
        } catch (const std::invalid_argument& error) {
            replay = error.what();
        }
        // Without this, two programs that both accepted the mistake would leave two equal empty
        // strings and pass.
        EXPECT_FALSE(game.empty());
        EXPECT_EQ(game, replay);
    }
}

// The options a usage text lists: the names that begin its lines ("  -h, --help ...").
std::set<std::string> listed_in_usage(const std::string& usage)
{
    std::set<std::string> names;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        // Continuation lines are indented deeper, so their third character is a space and they are
        // skipped.
        if (!line.starts_with("  -"))
            continue;
        std::istringstream words(line);
        // Stops at the first word without a dash, the value word or the help: "  -h, --help ..."
        // gives -h and --help, "  --file FILE ..." gives --file alone. Options mentioned later in
        // the help are therefore not taken.
        for (std::string word; words >> word && word.starts_with("-");) {
            if (word.ends_with(","))
                word.pop_back();
            names.insert(word);
        }
    }
    return names;
}

// The options a manual page tags under OPTIONS, its roff dashes undone.
std::set<std::string> tagged_in_manual(const std::filesystem::path& page)
{
    // A page that cannot be opened reads as no lines and gives an empty set, which then fails the
    // comparison with the table.
    std::ifstream file(page);
    std::set<std::string> names;
    // Whether the current line is in the OPTIONS section, and whether the line before it was .TP,
    // which makes this one a tag.
    bool options = false, tag = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(".SH ")) {
            options = line == ".SH OPTIONS";
            continue;
        }
        if (options && tag) {
            // Ends because each round removes one backslash and puts none back.
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;)
                line.replace(at, 2, "-");
            // A name counts only at the start of the line or after a space or a quote, so the dash
            // inside a name such as --no-fonts does not start another. The group leaves out that
            // leading character.
            static const std::regex option(R"((?:^|[\s"])(--?[a-z][a-z-]*))");
            for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m)
                names.insert((*m)[1]);
        }
        // Set after the line was handled, so it speaks of the next one: the .TP line itself is
        // never read as a tag.
        tag = options && line.starts_with(".TP");
    }
    return names;
}

// The manual pages list each program's options as the table does: every option the
// table has, and none it does not.
TEST(OptionTable, EachManualPageTagsTheOptionsOfItsProgramsTable)
{
    const std::filesystem::path data = TICTACTOE_SOURCE_DIR "/data";
    // The path argument does not matter here: it is printed after "The settings file: ", on a line
    // that lists no option.
    const std::set<std::string> game = listed_in_usage(usage(""));
    const std::set<std::string> replay = listed_in_usage(replay::usage());
    // Makes sure the usage texts were really read, as two empty sets would compare equal below.
    EXPECT_TRUE(game.contains("-h") && game.contains("--playback") && game.contains("--save"));
    EXPECT_TRUE(replay.contains("--keys") && replay.contains("--no-fonts"));
    // Equality of sets checks both directions at once: an option missing from the page and one the
    // table does not have both fail.
    EXPECT_EQ(tagged_in_manual(data / "tictactoe.6.in"), game);
    EXPECT_EQ(tagged_in_manual(data / "tictactoe-replay.6.in"), replay);
}

}  // namespace
}  // namespace platform
