#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// How to start a program: its arguments, changes to the environment (nullopt unsets a
// variable), its folder, where its output goes, and a descriptor it inherits.
struct Launch {
    std::vector<std::string> argv;
    std::map<std::string, std::optional<std::string>> env;
    std::filesystem::path cwd;  // empty: this process's folder
    std::filesystem::path stdout_file;  // empty: /dev/null
    std::filesystem::path stderr_file;  // empty: /dev/null
    int inherit_fd = -1;  // kept open in the child under its own number
};

// A child process, known by its PID. The destructor kills it if it still runs and
// reaps it, so a failing test leaves nothing behind.
class Process {
public:
    explicit Process(const Launch& launch);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();

    // The exit code once it has ended (128 + the signal when a signal ended it); nothing
    // if it still runs after `timeout`.
    std::optional<int> wait_for(std::chrono::milliseconds timeout);
    void signal(int number);
    int kill_and_wait();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a short command to its end and returns its standard output; fails the test
// when it does not end in time or ends with a non-zero code unless `allow_failure`.
struct CommandResult {
    int code;
    std::string out;
};
CommandResult run_command(const std::vector<std::string>& argv,
                          const std::map<std::string, std::optional<std::string>>& env,
                          std::chrono::milliseconds timeout = 20s);

// A fresh, empty folder that is removed at the end unless the test failed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);

}  // namespace e2e
