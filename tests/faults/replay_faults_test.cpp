// The replay tool's own ends under faults: what --check leaves behind, memory running
// out while it checks, a signal after the run's last wait, and texts that cannot be
// written. Each case says the exit code, the one line on standard error and what is left.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hidden_names.h"
#include "memory_steps.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A whole match to the credits file, which the run writes on its way out.
constexpr const char* kWholeRun =
    "# start-time 1000000000\n"
    "@2000 x\n@8000 1\n@8100 1\n@12000 0\n@12100 0\n@14000 2\n@14100 2\n@16000 0\n@16100 1\n"
    "@18000 0\n@18100 2\n@30000 k\n@31000 q\n";

constexpr const char* kLsan = "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0";

void write_bytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

struct Ended {
    int code;
    std::string out;
    std::string errors;
};

Ended replay(const e2e::TempDir& dir, const std::vector<std::string>& arguments, const fs::path& stdout_file = {})
{
    e2e::Launch launch;
    launch.argv = {TICTACTOE_REPLAY};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    launch.cwd = dir.path();
    launch.stdout_file = stdout_file.empty() ? dir.path() / "stdout" : stdout_file;
    launch.stderr_file = dir.path() / "stderr";
    launch.env = {{"TMPDIR", (dir.path() / "tmp").string()}, {"LSAN_OPTIONS", kLsan}};
    e2e::Process run(launch);
    const auto code = run.wait_for(60s);
    EXPECT_TRUE(code) << "still running after a minute";
    return {code.value_or(-1), stdout_file.empty() ? e2e::read_file(dir.path() / "stdout") : "",
            e2e::read_file(dir.path() / "stderr")};
}

// The run --check plays to find how long a recording lasts is unseen, and so is every
// file it writes: whatever it wrote, its temporary folder is gone at the end.
TEST(Check, LeavesNoTemporaryFolder)
{
    e2e::TempDir dir;
    fs::create_directory(dir.path() / "tmp");
    write_bytes(dir.path() / "run.keys", kWholeRun);
    const Ended file = replay(dir, {"--check", "run.keys"});
    ASSERT_EQ(file.code, 0) << file.errors;
    EXPECT_EQ(file.errors, "");
    EXPECT_TRUE(fs::is_empty(dir.path() / "tmp")) << fs::directory_iterator(dir.path() / "tmp")->path();
    std::smatch text;
    ASSERT_TRUE(std::regex_search(file.out, text, std::regex("as a run text: (ttt1\\.[A-Za-z0-9_-]+)"))) << file.out;

    for (const std::string& recording : {text[1].str(), "https://example.org/tictactoe/#run=" + text[1].str()}) {
        SCOPED_TRACE(recording);
        const Ended shared = replay(dir, {"--check", recording});
        EXPECT_EQ(shared.code, 0) << shared.errors;
        EXPECT_TRUE(shared.out.find("ends with exit code 0") != std::string::npos) << shared.out;
        EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
    }
}

// A run text longer than the system lets a file name be (a long recording's, 2000 keys
// here): a run text still, not a file that cannot be looked for.
TEST(Check, ARunTextLongerThanAFileNameIsARunText)
{
    e2e::TempDir dir;
    fs::create_directory(dir.path() / "tmp");
    std::string keys = "# start-time 5\n";
    for (int k = 0; k < 2000; ++k)
        keys += "@" + std::to_string(100 + k * 10) + " x\n";
    write_bytes(dir.path() / "long.keys", keys);
    const Ended file = replay(dir, {"--check", "long.keys"});
    ASSERT_EQ(file.code, 0) << file.errors;
    const std::string text = file.out.substr(file.out.find("ttt1."), file.out.size() - file.out.find("ttt1.") - 1);
    ASSERT_GT(text.size(), 4096u);
    const Ended shared = replay(dir, {"--check", text});
    EXPECT_EQ(shared.code, 0) << shared.errors.substr(0, 300);
    EXPECT_TRUE(shared.out.find("well formed, a run text of version 1, 2000 keys") != std::string::npos)
        << shared.out.substr(0, 300);
}

// Memory running out anywhere in a check, from the reading of the file to the end of its
// unseen run: the replay's one line and exit code 2, never the name of an exception.
TEST(Check, OutOfMemorySaysSoInOneLine)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here leaves";
#else
    e2e::TempDir dir;
    fs::create_directory(dir.path() / "tmp");
    write_bytes(dir.path() / "run.keys", kWholeRun);
    faults::expect_memory_to_run_out_in_one_line({"--check", (dir.path() / "run.keys").string()}, dir.path(),
                                                 {{"TMPDIR", (dir.path() / "tmp").string()}});
#endif
}

// The system call a process is in, from /proc: its number and first argument.
std::string system_call_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string number, first;
    in >> number >> first;
    return number + " " + first;
}

// SIGTERM once the run's last wait is over (here while it says on standard error that
// its keys ran out, a write held until the signal has come): the signal's exit code, not
// the run's own 3, and no output half made.
TEST(SignalAfterTheLastWait, EndsWithTheSignalsCode)
{
    e2e::TempDir dir;
    fs::create_directory(dir.path() / "tmp");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Standard error full before the replay starts: its first line waits for the reader.
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    const std::string filler(4096, '.');
    while (::write(ends[1], filler.data(), filler.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, 0), 0);

    e2e::Launch launch;
    launch.argv = {"/bin/sh",
                   "-c",
                   "exec \"$0\" \"$@\" 2>&" + std::to_string(ends[1]),
                   TICTACTOE_REPLAY,
                   "--keys",
                   "@2000 x",
                   "--root",
                   (dir.path() / "root").string(),
                   "--animate",
                   (dir.path() / "run.gif").string()};
    launch.inherit_fd = ends[1];
    launch.env = {{"LSAN_OPTIONS", kLsan}};
    e2e::Process run(launch);
    ::close(ends[1]);

    const auto started = std::chrono::steady_clock::now();
    while (system_call_of(run.pid()) != std::to_string(SYS_write) + " 0x2") {
        ASSERT_LT(std::chrono::steady_clock::now() - started, 30s) << "no write to standard error came";
        ASSERT_TRUE(run.running());
        std::this_thread::sleep_for(5ms);
    }
    run.signal(SIGTERM);

    std::string errors;
    char buffer[4096];
    for (;;) {
        pollfd readable{ends[0], POLLIN, 0};
        ASSERT_GT(::poll(&readable, 1, 30'000), 0) << "standard error still open after 30 s";
        const auto n = ::read(ends[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    const auto code = run.wait_for(30s);
    ASSERT_TRUE(code) << "still running after the signal";
    EXPECT_EQ(*code, 128 + SIGTERM) << errors;
    EXPECT_FALSE(fs::exists(dir.path() / "run.gif"));
    EXPECT_EQ(test_support::hidden_names(dir.path()), std::vector<std::string>{});
}

// The replay's texts other than its log, onto a full disk: exit code 2 and a line that
// names what could not be written.
TEST(TextsOnAFullDisk, SayWhatCouldNotBeWritten)
{
    e2e::TempDir dir;
    fs::create_directory(dir.path() / "tmp");
    write_bytes(dir.path() / "run.keys", kWholeRun);
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--help"}, "tictactoe-replay: cannot write the help: No space left on device\n"},
        {{"--version"}, "tictactoe-replay: cannot write the version: No space left on device\n"},
        {{"--check", "run.keys"}, "tictactoe-replay: cannot write the check's result: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Ended ended = replay(dir, c.arguments, "/dev/full");
        EXPECT_EQ(ended.code, 2);
        EXPECT_EQ(ended.errors, c.says);
    }
}

}  // namespace
