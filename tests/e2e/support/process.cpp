/*
 * Runs child programs for the tests and makes sure they do not outlive them. Process forks and
 * execs in its constructor, and its exit status is collected once through wait_for(), on which
 * running() and kill_and_wait() are built. run_command() adds a temporary folder for the output
 * and a time limit. TempDir removes its folder unless the current test has failed.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Declared outside the namespace so that it names the C library's variable.
extern char** environ;

namespace e2e {

namespace {

// Starts from the test's own environment and applies the changes: a value sets a variable, an
// empty optional removes it.
std::vector<std::string> child_environment(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign separates, so "A=b=c" is A with the value "b=c".
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            env[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            env[name] = *value;
        } else {
            env.erase(name);
        }
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) {
        out.push_back(name + "=" + value);
    }
    return out;
}

int decode_status(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        // The shell's convention: a child killed by SIGKILL (9) gives 137.
        return 128 + WTERMSIG(status);
    }
    return -1;
}

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void child_fail(const char* what)
{
    constexpr const char prefix[] = "e2e: cannot start the child: ";
    // sizeof counts the terminating zero, which is not written.
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    written = ::write(STDERR_FILENO, what, std::strlen(what));
    written = ::write(STDERR_FILENO, "\n", 1);
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(127);
}

void redirect(int fd, const char* file, int flags)
{
    const int opened = ::open(file, flags, 0644);
    if (opened < 0) {
        child_fail(file);
    }
    ::dup2(opened, fd);
    ::close(opened);
}

std::string or_null(const std::filesystem::path& file)
{
    return file.empty() ? std::string("/dev/null") : file.string();
}

}  // namespace

Process::Process(const Launch& launch)
{
    // Everything the child needs is built before fork: after it, only async-signal-safe
    // calls are allowed in a threaded process.
    std::vector<std::string> env = child_environment(launch.env);
    std::vector<char*> argv;
    for (const std::string& arg : launch.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // envp points into the strings of env, so env must not change from here to the exec.
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string cwd = launch.cwd.string();
    const std::string out = or_null(launch.stdout_file);
    const std::string err = or_null(launch.stderr_file);

    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies takes its children along
        // The signal mask and ignored signals survive an exec. Without this reset a SIGTERM
        // blocked or ignored in the test would be so in the child too, and the tests that end it
        // by signal would hang.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        if (launch.inherit_fd >= 0) {
            // The flag is cleared in the child's own descriptor table, so the parent's copy stays
            // close-on-exec and later children do not get it.
            const int flags = ::fcntl(launch.inherit_fd, F_GETFD);
            ::fcntl(launch.inherit_fd, F_SETFD, flags & ~FD_CLOEXEC);
        }
        // Done after the redirections, so relative output files are resolved from the test's
        // folder. A relative program path, however, is looked up from cwd.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
            child_fail(cwd.c_str());
        }
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails, since on success it does not return.
        child_fail(argv[0]);
    }
}

Process::~Process()
{
    // A child already waited for has no process left to kill; any other is killed and reaped here.
    if (pid_ > 0 && !status_) {
        kill_and_wait();
    }
}

bool Process::running() { return !wait_for(0ms).has_value(); }

std::optional<int> Process::wait_for(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // waitpid reports an ended child only once, so the status is kept and later calls return it at
    // once.
    while (!status_) {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            status_ = decode_status(status);
            break;
        }
        // Being interrupted by a signal is no result and is tried again; another error means the
        // status cannot be had, recorded as -1.
        if (got < 0 && errno != EINTR) {
            status_ = -1;
            break;
        }
        // The deadline is looked at after waitpid, so even a timeout of 0 ms, as in running(),
        // checks once.
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

void Process::signal(int number)
{
    // Once the child is reaped its number may belong to another process, which must not get the
    // signal.
    if (!status_) {
        ::kill(pid_, number);
    }
}

int Process::kill_and_wait()
{
    signal(SIGKILL);
    // SIGKILL cannot be caught or ignored, so the wait has no limit of its own.
    while (!wait_for(1s)) {
    }
    return *status_;
}

CommandResult run_command(const std::vector<std::string>& argv,
                          const std::map<std::string, std::optional<std::string>>& env,
                          std::chrono::milliseconds timeout)
{
    TempDir dir;
    // Declared after dir, so the process is gone before the folder holding its output is removed.
    Launch launch{argv, env, {}, dir.path() / "out", dir.path() / "err", -1};
    Process process(launch);
    const auto code = process.wait_for(timeout);
    if (!code) {
        ADD_FAILURE() << argv[0] << " did not end within " << timeout.count() << " ms";
        process.kill_and_wait();
        return {-1, {}};
    }
    return {*code, read_file(dir.path() / "out")};
}

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so afterwards the string holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "tictactoe-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test != nullptr && test->result()->Failed()) {
        std::cerr << "kept for inspection: " << path_ << "\n";
        return;
    }
    // With an error code remove_all reports a failure there instead of throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, so callers that care must check that
    // it exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace e2e
