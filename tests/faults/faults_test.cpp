// What the machine can do to a run (odd files where the credits go, a full disk, a
// kill in the middle of a write, closed standard streams, unreadable fonts, absurd
// command lines), met by the real programs: the replay tool wherever it shows the
// fault, the game itself where only the game can. Each case says what must come out:
// the exit code, the one line on standard error, and what is left on the disk.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "hidden_names.h"
#include "memory_steps.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A match from the title to the credits file: the computer opens or the user does,
// either way the keys typed ahead carry the run to its end.
constexpr const char* kWholeRun =
    "@2000 x @8000 1 1 @12000 0 0 @14000 2 2 @16000 0 1 @18000 0 2 "
    "@30000 k @31000 q";

constexpr const char* kOldCredits = "an earlier run's credits\r\n";

std::string old_or_new(const fs::path& file) { return e2e::read_file(file); }

// The file holds the credits texts: 18 lines with CR LF breaks, none after the last.
bool holds_credits(const fs::path& file)
{
    const std::string bytes = e2e::read_file(file);
    std::size_t breaks = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2)
        ++breaks;
    return breaks == 17 && bytes.ends_with("THANK YOU");
}

// One run's surroundings: the folder it starts in, which is drive E: (the replay's
// --root, with the desktop folder in it), a home of its own, its command line and
// environment.
struct Scene {
    e2e::TempDir dir;
    fs::path home = dir.path() / "home";
    fs::path start = dir.path() / "start";
    std::vector<std::string> wrapper;  // run the program through this command
    std::vector<std::string> arguments;
    std::map<std::string, std::optional<std::string>> env;
    fs::path stdout_file;
    fs::path working_folder = start;
    std::vector<fs::path> mounts;
    int inherit_fd = -1;  // handed to the program under its own number
    std::string skip_reason;

    Scene()
    {
        fs::create_directories(home / "Desktop");
        fs::create_directories(start / "Desktop");
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
    }
    ~Scene()
    {
        for (const auto& mount : mounts)
            ::umount2(mount.c_str(), MNT_DETACH);
        if (inherit_fd >= 0)
            ::close(inherit_fd);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    fs::path desktop() const { return start / "Desktop"; }
    fs::path runtime() const { return dir.path() / "runtime"; }

    // A disk of one page (4 KiB) in `folder`, which must be empty: any file in it
    // fills it. Only root can mount one; elsewhere the case is skipped.
    void tiny_disk(const fs::path& folder)
    {
        if (::geteuid() != 0) {
            skip_reason = "a full disk needs root to mount a tiny tmpfs";
            return;
        }
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k,mode=0755") != 0) {
            skip_reason = "no tmpfs could be mounted here: " + std::string(std::strerror(errno));
            return;
        }
        mounts.push_back(folder);
    }
};

void write_bytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

void make_fifo(const fs::path& where)
{
    fs::remove(where);
    ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0) << where;
}

void user_dirs(const Scene& scene, const std::function<void(const fs::path&)>& make)
{
    fs::create_directories(scene.home / ".config");
    make(scene.home / ".config" / "user-dirs.dirs");
}

// The game in a window of SDL's offscreen driver, playing a recording that ends at the
// title: a run with a window that ends at once (exit 3), and writes its settings.
void windowed_run_to_the_title(Scene& s)
{
    write_bytes(s.dir.path() / "title.keys", "# start-time 1000000000\n");
    s.arguments = {"--playback", (s.dir.path() / "title.keys").string()};
    s.env["SDL_VIDEODRIVER"] = "offscreen";
    s.env["SDL_AUDIODRIVER"] = "dummy";
    // The window's own pixels: through OpenGL, Mesa keeps allocations to the end, which
    // the sanitizer build's leak check counts against the game.
    s.env["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
    fs::create_directories(s.home / ".config" / "tictactoe");
}

fs::path settings_file(const Scene& s) { return s.home / ".config" / "tictactoe" / "tictactoe.ini"; }

// At a scale every display holds: a window fitted to the display would say so first.
constexpr const char* kOldSettings = "# an earlier run's\nscale = 1\nsound = off\n";
constexpr const char* kRecordingEnds = "tictactoe: the recording ends here, at \\d+ ms\n";

// Runs the program through a shell that first closes the given descriptor.
std::vector<std::string> with_closed(const char* redirection)
{
    return {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + redirection};
}

// The replay playing the key file `file`, made by `make`, instead of the whole run.
void keys_file(Scene& s, const fs::path& file, const std::function<void(const fs::path&)>& make = {})
{
    if (make)
        make(file);
    s.arguments = {"--keys-file", file.string(), "--root", s.start.string()};
}

void sparse_file(const fs::path& file, std::uintmax_t size)
{
    write_bytes(file, "");
    fs::resize_file(file, size);
}

// Under a limit on the size of the files it writes, which the program is told of by a
// failed write rather than killed: the disk is full at that size.
std::vector<std::string> with_file_size_limit(int bytes)
{
    return {"/bin/sh", "-c", "trap '' XFSZ; exec /usr/bin/prlimit --fsize=" + std::to_string(bytes) + " \"$0\" \"$@\""};
}

constexpr const char* kEarlierRecording = "# an earlier run\n@2000 x\n";

enum class Program { replay, game };

struct Fault {
    const char* name;
    Program program;
    std::function<void(Scene&)> arrange;
    int exit_code;
    const char* errors;  // regex for all of standard error; "" for nothing at all
    std::function<void(const Scene&)> check;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, EndAsTheyShould)
{
    const Fault& fault = GetParam();
    Scene scene;
    if (fault.program == Program::replay)
        scene.arguments = {"--keys", kWholeRun, "--root", scene.start.string()};
    fault.arrange(scene);
    if (!scene.skip_reason.empty())
        GTEST_SKIP() << scene.skip_reason;

    e2e::Launch launch;
    launch.argv = scene.wrapper;
    launch.argv.push_back(fault.program == Program::replay ? TICTACTOE_REPLAY : TICTACTOE_GAME);
    launch.argv.insert(launch.argv.end(), scene.arguments.begin(), scene.arguments.end());
    launch.cwd = scene.working_folder;
    launch.stdout_file = scene.stdout_file.empty() ? scene.dir.path() / "stdout" : scene.stdout_file;
    launch.stderr_file = scene.dir.path() / "stderr";
    launch.inherit_fd = scene.inherit_fd;
    launch.env = {
        {"HOME", scene.home.string()},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt},
        {"TICTACTOE_FONT_DIR", std::nullopt},
        {"XDG_RUNTIME_DIR", scene.runtime().string()},
        {"LSAN_OPTIONS", "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0"},
    };
    for (const auto& [name, value] : scene.env)
        launch.env[name] = value;

    e2e::Process run(launch);
    const auto code = run.wait_for(60s);
    ASSERT_TRUE(code) << "still running after a minute: it hangs";
    const std::string errors = e2e::read_file(scene.dir.path() / "stderr");
    EXPECT_EQ(*code, fault.exit_code) << errors;
    if (*fault.errors == '\0')
        EXPECT_EQ(errors, "");
    else
        EXPECT_TRUE(std::regex_match(errors, std::regex(fault.errors))) << '"' << errors << '"';
    fault.check(scene);
    // Whatever went wrong, no half-written file is left beside the real ones, unless the
    // run was killed before it could tidy up.
    if (*code < 128) {
        for (const auto& folder : {scene.start, scene.desktop()})
            EXPECT_EQ(test_support::hidden_names(folder), std::vector<std::string>{}) << folder;
    }
}

void nothing_left(const Scene&) {}

void no_display_report(const Scene& s)
{
    EXPECT_TRUE(
        e2e::read_file(s.dir.path() / "stdout").starts_with("Graphics error: Graphics hardware not detected\n"));
    EXPECT_TRUE(fs::is_empty(s.desktop()));
    EXPECT_EQ(std::distance(fs::directory_iterator(s.start), {}), 1) << "a file was written";
}

// Refused before anything was opened: no report of a missing display, no file.
void refused_at_once(const Scene& s)
{
    EXPECT_EQ(e2e::read_file(s.dir.path() / "stdout"), "");
    EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt"));
}

void credits_and_copy(const Scene& scene)
{
    EXPECT_TRUE(holds_credits(scene.start / "TicTacToe.txt"));
    EXPECT_EQ(e2e::read_file(scene.desktop() / "TicTacToe.txt"), e2e::read_file(scene.start / "TicTacToe.txt"));
}

const char* const kCreditsNotRegular = R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): Not a regular file\n)";
const char* const kCopyNotRegular =
    R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Not a regular file\n)";

// Runs the program with its standard output on a pipe that no one reads any more.
void log_into_a_pipe_without_reader(Scene& scene)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    scene.inherit_fd = ends[1];
    scene.wrapper = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&" + std::to_string(ends[1])};
}

constexpr const char* kOldPicture = "an earlier run's picture";

INSTANTIATE_TEST_SUITE_P(
    Machine, Faults,
    testing::Values(
        // The desktop folder is the folder the game starts in: the copy is the file itself.
        Fault{"DesktopIsALinkToTheStartFolder", Program::replay,
              [](Scene& s) {
                  fs::remove(s.desktop());
                  fs::create_directory_symlink(".", s.desktop());
              },
              0, "", [](const Scene& s) { EXPECT_TRUE(holds_credits(s.start / "TicTacToe.txt")); }},

        // Killed while the credits file is written (the system kills a process that
        // writes a file past its size limit): the earlier file is still there, whole.
        Fault{"KilledWhileWritingTheCreditsFile", Program::replay,
              [](Scene& s) {
                  write_bytes(s.start / "TicTacToe.txt", kOldCredits);
                  s.wrapper = {"/usr/bin/prlimit", "--fsize=100"};
                  s.stdout_file = "/dev/null";  // the log, which is no file, has no limit
                  if (!fs::exists(s.wrapper[0]))
                      s.skip_reason = "no prlimit here";
              },
              128 + SIGXFSZ, "", [](const Scene& s) { EXPECT_EQ(old_or_new(s.start / "TicTacToe.txt"), kOldCredits); }},
        // A disk with no room for the new file beside the old one.
        Fault{"FullDiskKeepsTheOldCreditsFile", Program::replay,
              [](Scene& s) {
                  s.tiny_disk(s.start);
                  write_bytes(s.start / "TicTacToe.txt", kOldCredits);
              },
              2, R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): No space left on device\n)",
              [](const Scene& s) { EXPECT_EQ(old_or_new(s.start / "TicTacToe.txt"), kOldCredits); }},
        Fault{"FullDiskKeepsTheOldDesktopCopy", Program::replay,
              [](Scene& s) {
                  s.tiny_disk(s.desktop());
                  write_bytes(s.desktop() / "TicTacToe.txt", kOldCredits);
              },
              2, R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): No space left on device\n)",
              [](const Scene& s) {
                  EXPECT_TRUE(holds_credits(s.start / "TicTacToe.txt"));
                  EXPECT_EQ(old_or_new(s.desktop() / "TicTacToe.txt"), kOldCredits);
              }},

        // Standard input closed, no display: the report, then the end of input is the key.
        Fault{"InputClosedWithoutADisplay", Program::game, [](Scene& s) { s.wrapper = with_closed("<&-"); }, 1, "",
              no_display_report},

        // A user-dirs.dirs that is no file is no setting: the game goes on to its start-up
        // (here the report of a machine without a display) as without one.
        Fault{"UserDirsIsAFolder", Program::game,
              [](Scene& s) { user_dirs(s, [](const fs::path& file) { fs::create_directory(file); }); }, 1, "",
              no_display_report},
        Fault{"UserDirsIsAPipe", Program::game,
              [](Scene& s) { user_dirs(s, [](const fs::path& file) { make_fifo(file); }); }, 1, "", no_display_report},

        // A font file that cannot be read is a broken font: the 8x8 font stands in.
        Fault{"FontFileCannotBeRead", Program::replay,
              [](Scene& s) { fs::create_symlink("/proc/self/mem", s.start / "timesr.jhf"); }, 0,
              R"(tictactoe: font 8: \./timesr\.jhf \(LCOM\.CHR\) is not a Hershey font file that can be read; )"
              R"(its texts use the 8x8 font instead\n)",
              credits_and_copy},

        // The replay's log is its output: one that is lost fails the replay.
        Fault{"LogOnAFullDisk", Program::replay, [](Scene& s) { s.stdout_file = "/dev/full"; }, 2,
              "tictactoe-replay: cannot write the log: No space left on device\n", nothing_left},
        Fault{"LogOutputClosed", Program::replay, [](Scene& s) { s.wrapper = with_closed(">&-"); }, 2,
              "tictactoe-replay: cannot write the log: Bad file descriptor\n",
              [](const Scene& s) { EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt")); }},

        // Command lines past what a replay can mean.
        Fault{"StartTimePastTheClock", Program::replay,
              [](Scene& s) {
                  s.arguments.insert(s.arguments.end(), {"--start-time", "9223372036854775807"});
              },
              2,
              "tictactoe-replay: --start-time: 9223372036854775807 is after the year 9999\n"
              "Try 'tictactoe-replay --help'.\n",
              nothing_left},
        Fault{"LatestStartTime", Program::replay,
              [](Scene& s) {
                  s.arguments.insert(s.arguments.end(), {"--start-time", "253402300799"});
              },
              0, "", credits_and_copy},
        Fault{"KeyCenturiesAway", Program::replay,
              [](Scene& s) {
                  s.arguments = {"--keys", "@9223372036854775 x"};
              },
              2,
              "tictactoe-replay: --keys: a moment after the latest, 86400000 ms \\(a day\\): "
              "@9223372036854775\nTry 'tictactoe-replay --help'.\n",
              nothing_left},

        // Pipes where the files go: a failed write, not a run that waits for a reader.
        Fault{"CreditsFileIsAPipe", Program::replay, [](Scene& s) { make_fifo(s.start / "TicTacToe.txt"); }, 2,
              kCreditsNotRegular, [](const Scene& s) { EXPECT_TRUE(fs::is_fifo(s.start / "TicTacToe.txt")); }},
        Fault{"DesktopCopyIsAPipe", Program::replay, [](Scene& s) { make_fifo(s.desktop() / "TicTacToe.txt"); }, 2,
              kCopyNotRegular,
              [](const Scene& s) {
                  EXPECT_TRUE(holds_credits(s.start / "TicTacToe.txt"));
                  EXPECT_TRUE(fs::is_fifo(s.desktop() / "TicTacToe.txt"));
              }},
        Fault{"CreditsFileIsADevice", Program::replay,
              [](Scene& s) { fs::create_symlink("/dev/null", s.start / "TicTacToe.txt"); }, 2, kCreditsNotRegular,
              [](const Scene& s) { EXPECT_EQ(fs::read_symlink(s.start / "TicTacToe.txt"), "/dev/null"); }},

        // The settings file: never half-written, never waited on, never fatal.
        Fault{"KilledWhileWritingTheSettings", Program::game,
              [](Scene& s) {
                  windowed_run_to_the_title(s);
                  write_bytes(settings_file(s), kOldSettings);
                  s.wrapper = {"/usr/bin/prlimit", "--fsize=100"};
                  if (!fs::exists(s.wrapper[0]))
                      s.skip_reason = "no prlimit here";
              },
              128 + SIGXFSZ, kRecordingEnds,
              [](const Scene& s) { EXPECT_EQ(old_or_new(settings_file(s)), kOldSettings); }},
        Fault{"SettingsFileIsAPipe", Program::game,
              [](Scene& s) {
                  windowed_run_to_the_title(s);
                  make_fifo(settings_file(s));
              },
              3,
              "tictactoe: .+/tictactoe\\.ini: not a plain file; the settings are the defaults\n"
              "tictactoe: the recording ends here, at \\d+ ms\n"
              "tictactoe: .+/tictactoe\\.ini: Not a regular file; the settings were not saved\n",
              [](const Scene& s) { EXPECT_TRUE(fs::is_fifo(settings_file(s))); }},
        Fault{"SettingsFileWithABadLine", Program::game,
              [](Scene& s) {
                  windowed_run_to_the_title(s);
                  write_bytes(settings_file(s), "sound = off\nscale = huge\nfrom-the-future = 1\n");
              },
              3,
              "tictactoe: .+/tictactoe\\.ini:2: scale wants a whole multiple from 1, or fit; the default is used\n"
              "tictactoe: the recording ends here, at \\d+ ms\n",
              [](const Scene& s) {
                  const std::string kept = old_or_new(settings_file(s));
                  EXPECT_NE(kept.find("\nsound = off\n"), std::string::npos) << kept;
                  EXPECT_NE(kept.find("\nscale = fit\n"), std::string::npos) << kept;
                  EXPECT_NE(kept.find("\nfrom-the-future = 1\n"), std::string::npos) << kept;
              }},
        // Recordings that are no recordings: refused with the reason, before the run.
        Fault{"KeysFileIsAFolder", Program::replay,
              [](Scene& s) { keys_file(s, s.dir.path() / "keys", [](const fs::path& f) { fs::create_directory(f); }); },
              2, "tictactoe-replay: .+/keys: Is a directory\n", refused_at_once},
        Fault{"KeysFileCannotBeRead", Program::replay, [](Scene& s) { keys_file(s, "/proc/self/mem"); }, 2,
              "tictactoe-replay: /proc/self/mem: Input/output error\n", refused_at_once},
        Fault{"KeysFileIsEndless", Program::replay, [](Scene& s) { keys_file(s, "/dev/zero"); }, 2,
              "tictactoe-replay: /dev/zero: Not a regular file\n", refused_at_once},
        Fault{"KeysFileIsAGigabyteOfNothing", Program::replay,
              [](Scene& s) {
                  keys_file(s, s.dir.path() / "run.keys", [](const fs::path& f) { sparse_file(f, 1 << 30); });
              },
              2, R"(tictactoe-replay: .+/run\.keys: longer than 16 MiB, which no recording is\n)", refused_at_once},
        Fault{"KeysFileHoldsATerminalCommand", Program::replay,
              [](Scene& s) {
                  keys_file(s, s.dir.path() / "run.keys",
                            [](const fs::path& f) { write_bytes(f, "x\n@100 \x1b]0;owned\x07 y\n"); });
              },
              2, R"(tictactoe-replay: .+/run\.keys, line 2: unknown key: \\x1b\]0;owned\\x07\n)", refused_at_once},
        Fault{"PlaybackIsAFolder", Program::game,
              [](Scene& s) {
                  fs::create_directory(s.dir.path() / "keys");
                  s.arguments = {"--playback", (s.dir.path() / "keys").string()};
              },
              2, "tictactoe: .+/keys: Is a directory\n", refused_at_once},
        Fault{"PlaybackIsEndless", Program::game,
              [](Scene& s) {
                  s.arguments = {"--playback", "/dev/zero"};
              },
              2, "tictactoe: /dev/zero: Not a regular file\n", refused_at_once},
        Fault{"PlaybackIsAPipe", Program::game,
              [](Scene& s) {
                  make_fifo(s.dir.path() / "run.keys");
                  s.arguments = {"--playback", (s.dir.path() / "run.keys").string()};
              },
              2, R"(tictactoe: .+/run\.keys: Not a regular file\n)", refused_at_once},

        // Where a recording cannot go, the game says why before it starts.
        Fault{"RecordingIntoAFolder", Program::game,
              [](Scene& s) {
                  fs::create_directory(s.dir.path() / "keys");
                  s.arguments = {"--record", (s.dir.path() / "keys").string()};
              },
              2, "tictactoe: .+/keys: cannot be written: Is a directory\n", refused_at_once},
        Fault{"RecordingIntoAPipe", Program::game,
              [](Scene& s) {
                  make_fifo(s.dir.path() / "run.keys");
                  s.arguments = {"--record", (s.dir.path() / "run.keys").string()};
              },
              2, R"(tictactoe: .+/run\.keys: cannot be written: Not a regular file\n)",
              [](const Scene& s) {
                  refused_at_once(s);
                  EXPECT_TRUE(fs::is_fifo(s.dir.path() / "run.keys"));
              }},
        // A run that cannot start leaves the recording of an earlier one as it was.
        Fault{"AnEarlierRecordingOutlivesARunWithoutADisplay", Program::game,
              [](Scene& s) {
                  write_bytes(s.dir.path() / "run.keys", kEarlierRecording);
                  s.arguments = {"--record", (s.dir.path() / "run.keys").string()};
              },
              1, R"(tictactoe: the game could not start; .+/run\.keys is kept as it was\n)",
              [](const Scene& s) {
                  no_display_report(s);
                  EXPECT_EQ(e2e::read_file(s.dir.path() / "run.keys"), kEarlierRecording);
                  EXPECT_EQ(test_support::hidden_names(s.dir.path()), std::vector<std::string>{});
              }},
        // The disk fills up under the first key's line (the header takes 204 bytes): the
        // run ends with the reason, and the earlier recording is still there.
        Fault{"RecordingOnAFullDisk", Program::game,
              [](Scene& s) {
                  write_bytes(s.start / "run.keys", kEarlierRecording);
                  s.wrapper = with_file_size_limit(209);
                  s.stdout_file = "/dev/null";  // the report, which is no recording, has no limit
                  s.arguments = {"--record", "run.keys"};
                  if (!fs::exists("/usr/bin/prlimit"))
                      s.skip_reason = "no prlimit here";
              },
              2,
              "tictactoe: run\\.keys: cannot be written: File too large\n"
              "tictactoe: no key was recorded; run\\.keys is kept as it was\n",
              [](const Scene& s) { EXPECT_EQ(e2e::read_file(s.start / "run.keys"), kEarlierRecording); }},

        // Files the game writes on the side: only a plain one, and the run goes on without.
        Fault{"WaitTraceIsAPipe", Program::game,
              [](Scene& s) {
                  make_fifo(s.dir.path() / "waits");
                  s.env["TICTACTOE_TRACE_WAITS"] = (s.dir.path() / "waits").string();
              },
              1, "tictactoe: cannot write the wait trace to .+/waits: Not a regular file\n", no_display_report},
        Fault{"UserDirsIsAGigabyteOfNothing", Program::game,
              [](Scene& s) { user_dirs(s, [](const fs::path& file) { sparse_file(file, 1 << 30); }); }, 1,
              R"(tictactoe: .+/user-dirs\.dirs: longer than 64 KiB, which no user-dirs\.dirs is; it is ignored\n)",
              no_display_report},

        // Neighbours that must go on as they did.
        Fault{"NoDesktopIsSilent", Program::replay, [](Scene& s) { fs::remove(s.desktop()); }, 0, "",
              [](const Scene& s) {
                  EXPECT_TRUE(holds_credits(s.start / "TicTacToe.txt"));
                  EXPECT_FALSE(fs::exists(s.desktop()));
              }},
        Fault{"CreditsFileIsALink", Program::replay,
              [](Scene& s) {
                  fs::create_directories(s.dir.path() / "kept");
                  write_bytes(s.dir.path() / "kept" / "credits.txt", kOldCredits);
                  fs::create_symlink("../kept/credits.txt", s.start / "TicTacToe.txt");
              },
              0, "",
              [](const Scene& s) {
                  EXPECT_EQ(fs::read_symlink(s.start / "TicTacToe.txt"), "../kept/credits.txt");
                  EXPECT_TRUE(holds_credits(s.dir.path() / "kept" / "credits.txt"));
                  credits_and_copy(s);
              }},
        Fault{"OldFilesAreReplaced", Program::replay,
              [](Scene& s) {
                  write_bytes(s.start / "TicTacToe.txt", kOldCredits);
                  write_bytes(s.desktop() / "TicTacToe.txt", kOldCredits);
              },
              0, "", credits_and_copy}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// What the tools themselves write (animations, pictures, recordings, help and log) and
// the names they are given.
INSTANTIATE_TEST_SUITE_P(
    Outputs, Faults,
    testing::Values(
        // A replay that fails, or a full disk, leaves an earlier animation or picture whole.
        Fault{"FailedReplayKeepsTheOldAnimation", Program::replay,
              [](Scene& s) {
                  write_bytes(s.start / "good.gif", kOldPicture);
                  s.arguments = {"--no-display", "--keys", "x", "--animate", (s.start / "good.gif").string()};
              },
              2, R"(tictactoe-replay: the run showed no screen to animate \(it ended at 0 ms\)\n)",
              [](const Scene& s) { EXPECT_EQ(e2e::read_file(s.start / "good.gif"), kOldPicture); }},
        Fault{"FullDiskKeepsTheOldAnimation", Program::replay,
              [](Scene& s) {
                  fs::create_directories(s.start / "gifs");
                  s.tiny_disk(s.start / "gifs");
                  write_bytes(s.start / "gifs" / "title.gif", kOldPicture);
                  s.arguments.insert(s.arguments.end(), {"--animate", (s.start / "gifs" / "title.gif").string()});
              },
              2, R"(tictactoe-replay: .+/gifs/title\.gif: No space left on device\n)",
              [](const Scene& s) {
                  EXPECT_EQ(e2e::read_file(s.start / "gifs" / "title.gif"), kOldPicture);
                  EXPECT_EQ(test_support::hidden_names(s.start / "gifs"), std::vector<std::string>{});
              }},
        Fault{"FullDiskKeepsTheOldPicture", Program::replay,
              [](Scene& s) {
                  fs::create_directories(s.start / "shots");
                  s.tiny_disk(s.start / "shots");
                  write_bytes(s.start / "shots" / "001.png", kOldPicture);
                  s.arguments.insert(s.arguments.end(), {"--shots", (s.start / "shots").string()});
              },
              2, R"(tictactoe-replay: .+/shots/001\.png: No space left on device\n)",
              [](const Scene& s) {
                  EXPECT_EQ(e2e::read_file(s.start / "shots" / "001.png"), kOldPicture);
                  EXPECT_EQ(test_support::hidden_names(s.start / "shots"), std::vector<std::string>{});
              }},

        // An output that is an input, or another output, is refused before anything is
        // written.
        Fault{"AnimationOverTheKeyFile", Program::replay,
              [](Scene& s) {
                  write_bytes(s.start / "k", "@2000 x\n");
                  s.arguments = {"--keys-file", "k", "--animate", "k", "--root", s.start.string()};
              },
              2, "tictactoe-replay: --animate k is the file --keys-file reads\n",
              [](const Scene& s) {
                  EXPECT_EQ(e2e::read_file(s.start / "k"), "@2000 x\n");
                  EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt"));
              }},
        Fault{"AnimationOverTheCreditsFile", Program::replay,
              [](Scene& s) {
                  s.arguments.insert(s.arguments.end(), {"--animate", "TicTacToe.txt"});
              },
              2, R"(tictactoe-replay: --animate TicTacToe\.txt is where the program writes e:\\TicTacToe\.txt\n)",
              [](const Scene& s) { EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt")); }},
        Fault{"KeyFileWhereTheDesktopCopyGoes", Program::replay,
              [](Scene& s) {
                  write_bytes(s.desktop() / "tictactoe.TXT", "@2000 x\n");
                  s.arguments = {"--keys-file", "Desktop/tictactoe.TXT", "--root", "."};
              },
              2,
              R"(tictactoe-replay: --keys-file Desktop/tictactoe\.TXT is where the program writes )"
              R"(c:\\windows\\desktop\\TicTacToe\.txt\n)",
              [](const Scene& s) { EXPECT_EQ(e2e::read_file(s.desktop() / "tictactoe.TXT"), "@2000 x\n"); }},
        Fault{"RecordingWhereTheCreditsGo", Program::game,
              [](Scene& s) {
                  s.arguments = {"--record", "TicTacToe.txt"};
              },
              2, R"(tictactoe: --record TicTacToe\.txt is where the game writes e:\\TicTacToe\.txt\n)",
              [](const Scene& s) { EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt")); }},
        // DOS names are case-blind: the game would find this file and replace it.
        Fault{"RecordingUnderTheCreditsNameInOtherCase", Program::game,
              [](Scene& s) {
                  s.arguments = {"--record", "tictactoe.TXT"};
              },
              2, R"(tictactoe: --record tictactoe\.TXT is where the game writes e:\\TicTacToe\.txt\n)",
              [](const Scene& s) { EXPECT_FALSE(fs::exists(s.start / "tictactoe.TXT")); }},

        // Out of memory, $TMPDIR and names that say nothing.
        Fault{"TemporaryFoldersMissing", Program::replay,
              [](Scene& s) {
                  s.arguments = {"--keys", kWholeRun};
                  s.env["TMPDIR"] = "/nonexistent";
              },
              2, "tictactoe-replay: cannot make a temporary folder in /nonexistent: No such file or directory\n",
              nothing_left},
        Fault{"EmptyTmpdirIsTmp", Program::replay,
              [](Scene& s) {
                  s.arguments = {"--keys", "@2000 x"};
                  s.env["TMPDIR"] = "";
              },
              3, "tictactoe-replay: the program waited for a key at [0-9]+ ms and no key was left to come\n",
              nothing_left},
        Fault{"EmptyRoot", Program::replay,
              [](Scene& s) {
                  s.arguments = {"--keys", kWholeRun, "--root", ""};
              },
              2, "tictactoe-replay: --root wants a DIR, not an empty name\nTry 'tictactoe-replay --help'.\n",
              nothing_left},
        Fault{"RootGivenTwice", Program::replay,
              [](Scene& s) {
                  s.arguments.insert(s.arguments.end(), {"--root", s.desktop().string()});
              },
              2, "tictactoe-replay: --root is given twice\nTry 'tictactoe-replay --help'.\n",
              [](const Scene& s) { EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt")); }},
        Fault{"RecordGivenTwice", Program::game,
              [](Scene& s) {
                  s.arguments = {"--record", "a.keys", "--record", "b.keys"};
              },
              2, "tictactoe: --record is given twice \\(tictactoe --help lists the options\\)\n",
              [](const Scene& s) { EXPECT_FALSE(fs::exists(s.start / "a.keys") || fs::exists(s.start / "b.keys")); }},

        // Output that cannot be written is a failure, however it fails.
        Fault{"HelpOnAFullDisk", Program::game,
              [](Scene& s) {
                  s.arguments = {"--help"};
                  s.stdout_file = "/dev/full";
              },
              2, "tictactoe: cannot write to standard output: No space left on device\n", nothing_left},
        Fault{"LogIntoAPipeNoOneReads", Program::replay, log_into_a_pipe_without_reader, 2,
              "tictactoe-replay: cannot write the log: Broken pipe\n", credits_and_copy},

        // Only a plain file is written where an output goes.
        Fault{"AnimationIsAPipe", Program::replay,
              [](Scene& s) {
                  make_fifo(s.start / "title.gif");
                  s.arguments.insert(s.arguments.end(), {"--animate", "title.gif"});
              },
              2, "tictactoe-replay: title.gif: Not a regular file\n",
              [](const Scene& s) {
                  EXPECT_TRUE(fs::is_fifo(s.start / "title.gif"));
                  EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt"));
              }},

        // What the manual says of the credits file.
        Fault{"ReadOnlyCreditsFileIsKept", Program::replay,
              [](Scene& s) {
                  write_bytes(s.start / "TicTacToe.txt", kOldCredits);
                  fs::permissions(s.start / "TicTacToe.txt", fs::perms::owner_read | fs::perms::group_read);
              },
              2, R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): Permission denied\n)",
              [](const Scene& s) { EXPECT_EQ(old_or_new(s.start / "TicTacToe.txt"), kOldCredits); }},
        Fault{"CreditsNameInOtherCaseIsTheCreditsFile", Program::replay,
              [](Scene& s) { write_bytes(s.start / "tictactoe.TXT", kOldCredits); }, 0, "",
              [](const Scene& s) {
                  EXPECT_TRUE(holds_credits(s.start / "tictactoe.TXT"));
                  EXPECT_FALSE(fs::exists(s.start / "TicTacToe.txt"));
              }},
        Fault{"DesktopThatIsAPlainFile", Program::replay,
              [](Scene& s) {
                  fs::remove(s.desktop());
                  write_bytes(s.desktop(), "not a folder");
              },
              2, R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Not a directory\n)",
              [](const Scene& s) {
                  EXPECT_TRUE(holds_credits(s.start / "TicTacToe.txt"));
                  EXPECT_EQ(e2e::read_file(s.desktop()), "not a folder");
              }}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// The replay without --root, interrupted while it runs (a picture every 10 ms of a
// title that waits for a day keeps it busy): it ends with the signal's code, and the
// temporary folder it made, which the program had not written into yet, is gone.
class InterruptedReplay : public testing::TestWithParam<int> {};

TEST_P(InterruptedReplay, RemovesItsTemporaryFolder)
{
    const int signal_number = GetParam();
    e2e::TempDir dir;
    fs::create_directories(dir.path() / "tmp");
    e2e::Launch launch;
    const fs::path shots = dir.path() / "shots";
    launch.argv = {TICTACTOE_REPLAY, "--keys", "@86400000 x", "--shots", shots.string(), "--shot-every", "10"};
    launch.env = {{"TMPDIR", (dir.path() / "tmp").string()},
                  {"LSAN_OPTIONS", "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0"}};
    launch.stderr_file = dir.path() / "stderr";
    e2e::Process run(launch);
    const auto started = std::chrono::steady_clock::now();
    while (!fs::exists(shots / "000100.png")) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, 30s) << "no picture came";
        ASSERT_TRUE(run.running()) << e2e::read_file(dir.path() / "stderr");
        std::this_thread::sleep_for(10ms);
    }
    run.signal(signal_number);
    const auto code = run.wait_for(30s);
    ASSERT_TRUE(code) << "still running after the signal";
    EXPECT_EQ(*code, 128 + signal_number);
    EXPECT_EQ(e2e::read_file(dir.path() / "stderr"), "");
    EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
    EXPECT_EQ(test_support::hidden_names(shots), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedReplay, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// Memory running out anywhere from the start to the end of a replay: one line that says
// so and exit code 2, never an abort. The limits step up from where the program can
// just be loaded to where the whole run fits.
TEST(OutOfMemory, SaysSoInOneLineAndEndsWithTwo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here leaves";
#else
    e2e::TempDir dir;
    faults::expect_memory_to_run_out_in_one_line({"--keys", kWholeRun, "--root", (dir.path() / "root").string()},
                                                 dir.path());
#endif
}

}  // namespace
