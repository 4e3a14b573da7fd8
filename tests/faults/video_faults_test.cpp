// What can go wrong around tictactoe-replay --video, met by the real replay: an output
// that is not a plain file its owner may write, a quit while a long quiet stretch is
// encoded, a video module cut short or replaced by a pipe, memory that runs out inside
// FFmpeg. Each case says what must come out: the exit code, the one line on standard
// error, and what is left on the disk.

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hidden_names.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The computer wins after its three beeps; the credits screen and the end at 21 s.
constexpr const char* kWholeRun = "@4000 space 1 1 0 1 0 2 1 0 @18000 space @21000 space";
// The same run, waiting a day at the credits screen: a video of it is a day of quiet.
constexpr const char* kADayAtTheCredits = "@4000 space 1 1 0 1 0 2 1 0 @18000 space @86400000 space";

constexpr const char* kOlderVideo = "an older video";

void write_bytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// The sanitizer build's leak check, told of what the system's libraries keep.
std::map<std::string, std::optional<std::string>> quiet_leak_check()
{
    return {{"LSAN_OPTIONS", "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0"}};
}

// One replay with --video NAME in a folder of its own: its code, its log and its errors.
struct Ran {
    int code;
    std::string log;
    std::string errors;
};
Ran replay_in(const fs::path& folder, const std::vector<std::string>& arguments,
              const std::string& program = TICTACTOE_REPLAY)
{
    e2e::Launch launch;
    launch.argv = {program};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    launch.cwd = folder;
    launch.env = quiet_leak_check();
    launch.stdout_file = folder / ".." / "log.jsonl";
    launch.stderr_file = folder / ".." / "err.txt";
    e2e::Process run(launch);
    const auto code = run.wait_for(60s);
    EXPECT_TRUE(code) << "still running after a minute";
    return {code.value_or(-1), e2e::read_file(folder / ".." / "log.jsonl"), e2e::read_file(folder / ".." / "err.txt")};
}

// An output the video must not write: how it is made in the folder, the name given to
// --video, the one line said, and what must be left as it was.
struct Refused {
    const char* name;
    std::function<void(const fs::path& folder)> arrange;
    const char* video;
    const char* said;
    std::function<void(const fs::path& folder)> check;
};

void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }

class RefusedOutput : public testing::TestWithParam<Refused> {};

// Refused before the run starts (its log says nothing: no frame was encoded), with exit
// code 2 and one line, and nothing staged left beside it.
TEST_P(RefusedOutput, BeforeTheRunInOneLine)
{
    const Refused& refused = GetParam();
    e2e::TempDir dir;
    const fs::path folder = dir.path() / "work";
    fs::create_directories(folder / "root");
    refused.arrange(folder);
    if (testing::Test::IsSkipped())
        return;
    const Ran ran = replay_in(folder, {"--keys", kWholeRun, "--root", "root", "--video", refused.video});
    EXPECT_EQ(ran.code, 2);
    EXPECT_EQ(ran.errors, std::string("tictactoe-replay: ") + refused.said + "\n");
    EXPECT_TRUE(ran.log.empty()) << "the run went ahead";
    EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{});
    refused.check(folder);
}

void make_fifo(const fs::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0) << std::strerror(errno); }

INSTANTIATE_TEST_SUITE_P(
    Video, RefusedOutput,
    testing::Values(
        Refused{"Pipe", [](const fs::path& f) { make_fifo(f / "run.webm"); }, "run.webm",
                "run.webm: Not a regular file", [](const fs::path& f) { EXPECT_TRUE(fs::is_fifo(f / "run.webm")); }},
        // The null device's own numbers, on a node in the test's folder.
        Refused{"Device",
                [](const fs::path& f) {
                    if (::mknod((f / "run.mp4").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
                },
                "run.mp4", "run.mp4: Not a regular file",
                [](const fs::path& f) { EXPECT_TRUE(fs::is_character_file(f / "run.mp4")); }},
        Refused{"LinkToAPipe",
                [](const fs::path& f) {
                    make_fifo(f / "pipe");
                    fs::create_symlink("pipe", f / "run.webm");
                },
                "run.webm", "run.webm: Not a regular file",
                [](const fs::path& f) {
                    EXPECT_TRUE(fs::is_symlink(f / "run.webm"));
                    EXPECT_TRUE(fs::is_fifo(f / "pipe"));
                }},
        Refused{"ReadOnlyFile",
                [](const fs::path& f) {
                    write_bytes(f / "run.webm", kOlderVideo);
                    fs::permissions(f / "run.webm", fs::perms::owner_read | fs::perms::group_read);
                },
                "run.webm", "run.webm: Permission denied",
                [](const fs::path& f) {
                    EXPECT_EQ(e2e::read_file(f / "run.webm"), kOlderVideo);
                    EXPECT_EQ(fs::status(f / "run.webm").permissions(), fs::perms::owner_read | fs::perms::group_read);
                }},
        Refused{"Folder", [](const fs::path& f) { fs::create_directory(f / "run.webm"); }, "run.webm",
                "run.webm: Is a directory", [](const fs::path& f) { EXPECT_TRUE(fs::is_empty(f / "run.webm")); }},
        Refused{"MissingFolder", [](const fs::path&) {}, "nowhere/run.mp4",
                "nowhere/run.mp4: No such file or directory",
                [](const fs::path& f) { EXPECT_FALSE(fs::exists(f / "nowhere")); }},
        // A name says what is in the file: the writer makes WebM and MP4 only.
        Refused{"OtherEnding", [](const fs::path& f) { write_bytes(f / "run.mkv", kOlderVideo); }, "run.mkv",
                "run.mkv: a video is made as FILE.webm or FILE.mp4",
                [](const fs::path& f) { EXPECT_EQ(e2e::read_file(f / "run.mkv"), kOlderVideo); }},
        Refused{"NoEnding", [](const fs::path&) {}, "run", "run: a video is made as FILE.webm or FILE.mp4",
                [](const fs::path& f) { EXPECT_FALSE(fs::exists(f / "run")); }}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// A quit while the video encodes a day of quiet (the credits screen, which waits a day
// for its key; the program has ended, and the video is made up to its end): the replay
// ends promptly with the signal's code, its staged file removed and the older video of
// that name as it was.
class InterruptedVideo : public testing::TestWithParam<int> {};

TEST_P(InterruptedVideo, EndsPromptlyAndLeavesTheOlderVideo)
{
    const int signal_number = GetParam();
    e2e::TempDir dir;
    const fs::path folder = dir.path() / "work";
    fs::create_directories(folder / "root");
    write_bytes(folder / "run.webm", kOlderVideo);
    e2e::Launch launch;
    launch.argv = {TICTACTOE_REPLAY, "--keys",   kADayAtTheCredits, "--root", "root",
                   "--video",        "run.webm", "--video-from",    "18000"};
    launch.cwd = folder;
    launch.env = quiet_leak_check();
    launch.stderr_file = dir.path() / "err.txt";
    e2e::Process run(launch);
    // The video starts at the credits screen: a staged file of a megabyte is well inside
    // the day.
    const auto started = std::chrono::steady_clock::now();
    for (bool inside = false; !inside; std::this_thread::sleep_for(20ms)) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, 120s) << "the video never reached the quiet stretch";
        ASSERT_TRUE(run.running()) << e2e::read_file(dir.path() / "err.txt");
        for (const std::string& name : test_support::hidden_names(folder)) {
            std::error_code error;
            inside = inside || fs::file_size(folder / name, error) > 1'000'000;
        }
    }
    run.signal(signal_number);
    const auto code = run.wait_for(30s);
    ASSERT_TRUE(code) << "still encoding after the signal";
    EXPECT_EQ(*code, 128 + signal_number);
    EXPECT_EQ(e2e::read_file(dir.path() / "err.txt"), "");
    EXPECT_EQ(e2e::read_file(folder / "run.webm"), kOlderVideo);
    EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedVideo, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// A video module that is not one, beside a copy of the replay (where the replay looks
// first): the replay says so in one line and ends with 2; it neither dies of a touch
// past the end of a file cut short nor waits for ever on a pipe.
struct BadModule {
    const char* name;
    std::function<void(const fs::path& module)> make;
    const char* reason;  // regex
};

void PrintTo(const BadModule& bad, std::ostream* out) { *out << bad.name; }

class BadVideoModule : public testing::TestWithParam<BadModule> {};

TEST_P(BadVideoModule, IsRefusedInOneLine)
{
    e2e::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    const fs::path folder = dir.path() / "work";
    fs::create_directories(bin);
    fs::create_directories(folder / "root");
    fs::copy_file(TICTACTOE_REPLAY, bin / "tictactoe-replay");
    const fs::path module = bin / "tictactoe-video.so";
    GetParam().make(module);
    const Ran ran = replay_in(folder, {"--keys", kWholeRun, "--root", "root", "--video", "run.webm"},
                              (bin / "tictactoe-replay").string());
    EXPECT_EQ(ran.code, 2) << ran.errors;
    EXPECT_TRUE(std::regex_match(
        ran.errors,
        std::regex("tictactoe-replay: --video: " + module.string() + " cannot be loaded: " + GetParam().reason + "\n")))
        << ran.errors;
    EXPECT_TRUE(ran.log.empty()) << "the run went ahead";
    EXPECT_FALSE(fs::exists(folder / "run.webm"));
}

// Where the last of what the loader maps of the real module ends: past it are only
// its symbols and debugging notes, which no run reads.
std::uintmax_t mapped_end()
{
    std::ifstream in(TTT_VIDEO_MODULE, std::ios::binary);
    Elf64_Ehdr header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    std::uintmax_t end = 0;
    for (int k = 0; k < header.e_phnum; ++k) {
        Elf64_Phdr segment{};
        in.seekg(static_cast<std::streamoff>(header.e_phoff + static_cast<std::uint64_t>(k) * sizeof segment));
        in.read(reinterpret_cast<char*>(&segment), sizeof segment);
        if (in && segment.p_type == PT_LOAD)
            end = std::max<std::uintmax_t>(end, segment.p_offset + segment.p_filesz);
    }
    EXPECT_GT(end, 0u) << "no segment to map in " << TTT_VIDEO_MODULE;
    return end;
}

// The real module, cut to `bytes`, or to `share` of what the loader maps.
std::function<void(const fs::path&)> cut_short(double share, std::uintmax_t bytes = 0)
{
    return [share, bytes](const fs::path& module) {
        fs::copy_file(TTT_VIDEO_MODULE, module);
        fs::resize_file(module,
                        bytes != 0 ? bytes : static_cast<std::uintmax_t>(static_cast<double>(mapped_end()) * share));
    };
}

INSTANTIATE_TEST_SUITE_P(
    Video, BadVideoModule,
    testing::Values(BadModule{"CutInHalf", cut_short(0.5), "cut short"},
                    BadModule{"CutOneByteShort", cut_short(0, mapped_end() - 1), "cut short"},
                    BadModule{"CutInsideItsSegmentList", cut_short(0, 200), "cut short"},
                    BadModule{"CutInsideItsHeader", cut_short(0, 32), "not a shared object"},
                    BadModule{"Empty", cut_short(0), "not a shared object"},
                    BadModule{"Pipe", [](const fs::path& module) { make_fifo(module); }, "not a regular file"},
                    BadModule{"Folder", [](const fs::path& module) { fs::create_directory(module); },
                              "not a regular file"},
                    BadModule{"Text", [](const fs::path& module) { write_bytes(module, "no module at all\n"); },
                              "not a shared object"}),
    [](const testing::TestParamInfo<BadModule>& info) { return std::string(info.param.name); });

// Memory running out anywhere from the loading of FFmpeg's libraries to the end of a
// short video of each kind: one line of the replay's own, never FFmpeg's line before
// it. The limits step up from where the module cannot be loaded to where all fits.
TEST(VideoOutOfMemory, SaysSoInTheReplaysOneLine)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here leaves";
#else
    for (const char* video : {"run.webm", "run.mp4"}) {
        SCOPED_TRACE(video);
        e2e::TempDir dir;
        const fs::path folder = dir.path() / "work";
        fs::create_directories(folder / "root");
        int failed = 0;
        bool completed = false;
        for (long mib = 64; mib <= 512 && !completed; mib += 8) {
            SCOPED_TRACE(std::to_string(mib) + " MiB");
            const Ran ran = replay_in(folder,
                                      {"--as=" + std::to_string(mib * 1024 * 1024), TICTACTOE_REPLAY, "--keys",
                                       kWholeRun, "--root", "root", "--video", video, "--video-to", "1000"},
                                      "/usr/bin/prlimit");
            if (ran.code == 127 && ran.errors.find("error while loading shared libraries") != std::string::npos)
                continue;
            if (ran.code == 0) {
                EXPECT_EQ(ran.errors, "");
                completed = true;
                continue;
            }
            EXPECT_EQ(ran.code, 2);
            EXPECT_TRUE(std::regex_match(ran.errors, std::regex("tictactoe-replay: [^\n]+\n"))) << ran.errors;
            ++failed;
        }
        EXPECT_GT(failed, 0) << "no limit made the video fail";
        EXPECT_TRUE(completed) << "no limit let the video be made";
    }
#endif
}

}  // namespace
