#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What kind of value an option takes: none, a file or folder (which cannot be empty),
// or text that the option's own reader judges.
enum class Takes { nothing, path, text };

// An option as the command line and --help know it.
struct OptionName {
    std::string_view name;  // "--keys"
    std::string_view short_name;  // "-h", or ""
    Takes takes = Takes::nothing;
    std::string_view value;  // the word for the value in the usage: "FILE", or ""
    std::string_view what;  // its lines of the usage, apart by '\n': the first beside the name
};

// One row of a program's option table: the option, and what it does to `Line`, the
// program's reading of its command line. A new option is one row, and --help lists it.
template <typename Line>
struct Option : OptionName {
    void (*apply)(Line& line, const std::string& value);
};

// An option the arguments gave, and its value ("" when it takes none).
struct GivenOption {
    std::size_t row;  // in the table
    std::string value;
};

// Reads the arguments after the program name against the options named: "--name",
// "-h", "--name VALUE" or "--name=VALUE", each option at most once (a second one would
// say something the first one already said otherwise). Throws std::invalid_argument
// with a one-line message for the user when they make no sense.
std::vector<GivenOption> read_arguments(const std::vector<const OptionName*>& options,
                                        const std::vector<std::string>& arguments);

// The options' part of --help: a line for each, its names and value word, then what it
// does from the 24th column on (lines after the first under it).
std::string list_options(const std::vector<const OptionName*>& options);

template <typename Line>
std::vector<const OptionName*> names_of(std::span<const Option<Line>> table)
{
    std::vector<const OptionName*> names;
    for (const Option<Line>& option : table)
        names.push_back(&option);
    return names;
}

// The command line read into `line`, row by row as given.
template <typename Line>
void apply_arguments(std::span<const Option<Line>> table, const std::vector<std::string>& arguments, Line& line)
{
    for (const GivenOption& given : read_arguments(names_of(table), arguments))
        table[given.row].apply(line, given.value);
}

template <typename Line>
std::string list_options(std::span<const Option<Line>> table)
{
    return list_options(names_of(table));
}

}  // namespace platform
