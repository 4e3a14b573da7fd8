/*
 * Checks a program's arguments against its table of options and lays out that table for --help.
 * Both need only the OptionName part of a row. read_arguments hands back row numbers, with which
 * apply_arguments in the header finds the row's function again, so the names must come in the
 * table's order.
 */
#include "platform/session/option_table.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::size_t kDescriptionColumn = 24;

std::optional<std::size_t> find_option(const std::vector<const OptionName*>& options, std::string_view name)
{
    for (std::size_t row = 0; row < options.size(); ++row)
        if (name == options[row]->name || (!options[row]->short_name.empty() && name == options[row]->short_name))
            return row;
    return std::nullopt;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::vector<GivenOption> read_arguments(const std::vector<const OptionName*>& options,
                                        const std::vector<std::string>& arguments)
{
    std::vector<GivenOption> given;
    for (std::size_t n = 0; n < arguments.size(); ++n) {
        std::string name = arguments[n];
        // A word that is no option ("-" and "--" included): neither program takes one.
        if (name.size() < 2 || name[0] != '-' || name == "--")
            throw std::invalid_argument("unexpected argument " + quoted(name));
        // Kept apart from an empty value: --mute= has one and is refused, --mute has none.
        std::optional<std::string> value;
        // Split at the first '=', so --record=a=b names the file a=b; -h=x is not split and is
        // unknown as a whole.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto row = find_option(options, name);
        if (!row)
            throw std::invalid_argument("unknown option " + quoted(name));
        const OptionName& option = *options[*row];
        // Rows are compared, not names, so -h after --help counts as given twice.
        if (std::any_of(given.begin(), given.end(), [&](const GivenOption& g) { return g.row == *row; }))
            throw std::invalid_argument(std::string(option.name) + " is given twice");
        if (option.takes == Takes::nothing) {
            if (value)
                throw std::invalid_argument(std::string(option.name) + " takes no value");
        } else if (!value) {
            if (n + 1 >= arguments.size())
                throw std::invalid_argument(std::string(option.name) + " wants a " + std::string(option.value));
            // The next argument is the value whatever it starts with, which lets --speech-rate -20
            // through; stepping n keeps it from being read as an option.
            value = arguments[++n];
        }
        if (option.takes == Takes::path && value->empty())
            throw std::invalid_argument(std::string(option.name) + " wants a " + std::string(option.value) +
                                        ", not an empty name");
        given.push_back({*row, value.value_or("")});
    }
    return given;
}

std::string list_options(const std::vector<const OptionName*>& options)
{
    std::string text;
    for (const OptionName* option : options) {
        std::string names = "  ";
        if (!option->short_name.empty())
            names += std::string(option->short_name) + ", ";
        names += option->name;
        if (!option->value.empty())
            names += " " + std::string(option->value);
        // At least two spaces follow the names: "-h, --help" takes 12 characters with its indent
        // and is padded to 24, but "--speech-language CODE" takes 24 and grows to 26, so its
        // description starts two columns late.
        names.resize(std::max(names.size() + 2, kDescriptionColumn), ' ');
        std::string_view lines = option->what;
        for (;;) {
            const std::size_t end = lines.find('\n');
            text += names + std::string(lines.substr(0, end)) + "\n";
            if (end == std::string_view::npos)
                break;
            lines.remove_prefix(end + 1);
            names.assign(kDescriptionColumn, ' ');
        }
    }
    return text;
}

}  // namespace platform
