/*
 * Runs the replay tool through a shell and turns its output into a ReplayRun that tests can query.
 * A test usually takes a folder from test_folder and hands it to replay, which redirects both
 * output streams into files there and parses the event log line by line. The query methods then
 * filter the parsed events, while shot reads its picture from the folder on demand, so the folder
 * must still exist at that point.
 */
#include "replay_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/images/png_file.h"

namespace screens_test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, which replay would turn into a run without
// events.
std::string slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Inside single quotes the shell treats everything literally except the quote itself, so that one
// is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool number_field(const std::string& line, const char* name, std::int64_t& value)
{
    // Quotes inside logged text are escaped, so text containing "t": cannot be mistaken for the
    // field.
    const std::string key = std::string("\"") + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos)
        return false;
    // Conversion stops at the first character that is no digit, so the comma or brace after the
    // number does no harm.
    value = std::stoll(line.substr(at + key.size()));
    return true;
}

// The string value of "name", with the log's escapes undone (\" \\ \u00XX).
std::string string_field(const std::string& line, const char* name)
{
    const std::string key = std::string("\"") + name + "\":\"";
    auto at = line.find(key);
    if (at == std::string::npos)
        return {};
    std::string value;
    for (at += key.size(); at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\') {
            value += line[at];
        } else if (line[at + 1] == 'u') {
            value += static_cast<char>(std::stoi(line.substr(at + 2, 4), nullptr, 16));
            at += 5;
        } else {
            value += line[++at];
        }
    }
    return value;
}

Event parse(const std::string& line)
{
    Event event;
    event.line = line;
    std::int64_t value = 0;
    if (number_field(line, "t", value))
        event.t = value;
    event.event = string_field(line, "event");
    const std::pair<const char*, int*> numbers[] = {
        {"x", &event.x},       {"y", &event.y},       {"color", &event.color},
        {"font", &event.font}, {"size", &event.size}, {"code", &event.code},
    };
    // An absent field keeps the default from Event, so tests can tell it from a logged one where
    // that default is -1.
    for (const auto& [name, field] : numbers)
        if (number_field(line, name, value))
            *field = static_cast<int>(value);
    event.s = string_field(line, "s");
    return event;
}

}  // namespace

std::vector<Event> ReplayRun::of_kind(const std::string& kind) const
{
    std::vector<Event> found;
    for (const auto& event : events)
        if (event.event == kind)
            found.push_back(event);
    return found;
}

std::vector<Event> ReplayRun::texts(const std::string& s) const
{
    std::vector<Event> found;
    for (const auto& event : events)
        if (event.event == "text" && event.s == s)
            found.push_back(event);
    return found;
}

platform::Framebuffer ReplayRun::shot(const std::string& name) const
{
    return platform::read_png(folder / "shots" / (name + ".png"));
}

fs::path test_folder()
{
    // Outside a test (in a suite's set-up) the folder is the suite's, one for each
    // process, since the tests of a suite may run side by side.
    const auto* unit = ::testing::UnitTest::GetInstance();
    const auto* test = unit->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name()
                            : std::string(unit->current_test_suite()->name()) + "." + std::to_string(::getpid());
    // Parameterised tests have slashes in their names, which would otherwise create nested
    // folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    const fs::path folder = fs::path(::testing::TempDir()) / "screens_test" / name;
    // A second call within the same test wipes the earlier run's files, so read its shots first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

ReplayRun replay(const fs::path& folder, const std::vector<std::string>& arguments)
{
    std::string command = "cd " + shell_quoted(folder.string()) + " && " + shell_quoted(TICTACTOE_REPLAY);
    for (const auto& argument : arguments)
        command += " " + shell_quoted(argument);
    command += " >events.jsonl 2>errors.txt </dev/null";
    const int status = std::system(command.c_str());

    ReplayRun run;
    run.folder = folder;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(slurp(folder / "events.jsonl"));
    for (std::string line; std::getline(lines, line);)
        run.events.push_back(parse(line));
    run.errors = slurp(folder / "errors.txt");
    return run;
}

}  // namespace screens_test
