// The credits file written on the way out and its copy on the desktop: the bytes, the
// replacing of old files, and what a run does when a file cannot be written.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hidden_names.h"
#include "credits/read_me.h"
#include "platform/dos/paths.h"
#include "platform/dos/stdio.h"
#include "platform/program.h"

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// The file's lines, split at CR LF.
std::vector<std::string> lines_of(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(bytes.substr(start, at - start));
    lines.push_back(bytes.substr(start));
    return lines;
}

// Drive E: and the desktop folder are fresh folders of the test's own.
class CreditsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "credits-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        drive_e = root / "e";
        desktop = root / "desktop";
        credits = drive_e / "TicTacToe.txt";
        copy = desktop / "TicTacToe.txt";
        saved = dos::drives();
        dos::drives() = {drive_e, desktop};
        fs::create_directories(drive_e);
        fs::create_directories(desktop);
        dos::reset_streams();
    }

    void TearDown() override
    {
        dos::reset_streams();
        dos::drives() = saved;
        fs::remove_all(root);
    }

    struct Outcome {
        int exit_code;
        std::string error_output;
    };

    // ReadMe as the last step of a run: returning is exit code 0.
    static Outcome read_me()
    {
        ::testing::internal::CaptureStderr();
        int code = 0;
        try {
            ReadMe();
        } catch (const platform::ProgramExit& exit) {
            code = exit.code;
        }
        return {code, ::testing::internal::GetCapturedStderr()};
    }

    fs::path root, drive_e, desktop, credits, copy;
    dos::Drives saved;
};

TEST_F(CreditsFile, HoldsEighteenLinesWithTheirLabelsAndCrLfBreaks)
{
    ASSERT_EQ(read_me().exit_code, 0);
    const std::string bytes = bytes_of(credits);

    // Plain ASCII text; every line break is CR LF, and there is none after the end.
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k]);
        if (byte == '\r') {
            ASSERT_LT(k + 1, bytes.size());
            EXPECT_EQ(bytes[k + 1], '\n') << "a CR without LF at byte " << k;
        } else if (byte == '\n') {
            EXPECT_TRUE(k > 0 && bytes[k - 1] == '\r') << "a bare LF at byte " << k;
        } else {
            EXPECT_TRUE(byte >= 32 && byte < 127) << "byte " << int(byte) << " at " << k;
        }
    }
    EXPECT_FALSE(bytes.ends_with("\r\n"));

    // What each line holds: fixed labels and spacing around the author's own details.
    const std::vector<std::string> patterns = {
        R"(\S.*\S)",  // 1: the credit line
        R"([A-Z][a-z]+( [A-Z][a-z]+)+ \([^()]+\))",  // 2: name (department)
        R"(ID: \S+)",  // 3
        R"(\S.*\.)",  // 4: the institution, with a full stop
        "",  // 5
        R"(Email # [^ @]+@[^ @]+)",  // 6
        "",  // 7
        R"(Email # [^ @]+@[^ @]+)",  // 8
        R"( {8}[^ @]+@[^ @]+)",  // 9
        "",  // 10
        R"(Website # http://\S+)",  // 11
        R"( {10}http://\S+)",  // 12
        "",  // 13
        R"(Mobile: \S.*)",  // 14
        R"(Phone : \S.*)",  // 15
        R"(Keep Friendship with me\.)",  // 16
        R"(Date:\S.*)",  // 17
        R"(THANK YOU)",  // 18
    };
    const std::vector<std::string> lines = lines_of(bytes);
    ASSERT_EQ(lines.size(), patterns.size()) << bytes;
    for (std::size_t n = 0; n < lines.size(); ++n)
        EXPECT_TRUE(std::regex_match(lines[n], std::regex(patterns[n])))
            << "line " << n + 1 << ": \"" << lines[n] << '"';

    // The credit line names the author of line 2.
    const std::string author = lines[1].substr(0, lines[1].find(" ("));
    EXPECT_NE(lines[0].find(author), std::string::npos) << lines[0];
}

TEST_F(CreditsFile, PointsOnlyAtReservedAddressesAndNumbers)
{
    ASSERT_EQ(read_me().exit_code, 0);
    const std::string bytes = bytes_of(credits);
    const std::regex reserved_domain(R"((.+\.)?example\.(com|org|net))");

    const std::regex mail(R"([^ @\r\n]+@([^ \r\n]+))");
    int mails = 0;
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), mail), end; it != end; ++it, ++mails)
        EXPECT_TRUE(std::regex_match((*it)[1].str(), reserved_domain)) << it->str();
    EXPECT_EQ(mails, 3);

    const std::regex web(R"(http://([^/ \r\n]+)\S*)");
    int sites = 0;
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), web), end; it != end; ++it, ++sites)
        EXPECT_TRUE(std::regex_match((*it)[1].str(), reserved_domain)) << it->str();
    EXPECT_EQ(sites, 2);

    // Telephone numbers from the range set aside for fiction, and nothing else.
    const std::vector<std::string> lines = lines_of(bytes);
    for (const std::size_t n : {13, 14})
        EXPECT_TRUE(std::regex_match(lines[n].substr(8), std::regex(R"(555-01\d\d)"))) << lines[n];
}

TEST_F(CreditsFile, CopyOnTheDesktopIsByteForByteTheSame)
{
    ASSERT_EQ(read_me().exit_code, 0);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(bytes_of(copy), bytes_of(credits));
    EXPECT_GT(fs::file_size(copy), 300u);
}

TEST_F(CreditsFile, ReplacesFilesLeftByAnEarlierRun)
{
    ASSERT_EQ(read_me().exit_code, 0);
    const std::string fresh = bytes_of(credits);

    const std::string old(2000, 'x');
    write_bytes(credits, old);
    write_bytes(copy, old);
    dos::reset_streams();
    ASSERT_EQ(read_me().exit_code, 0);
    EXPECT_EQ(bytes_of(credits), fresh);
    EXPECT_EQ(bytes_of(copy), fresh);
}

// Runs ReadMe in a process that may open only one more file, and ends that process
// with the run's exit code.
[[noreturn]] void read_me_with_one_file_to_spare()
{
    const int lowest_free = ::dup(0);
    ::close(lowest_free);
    const rlim_t limit = static_cast<rlim_t>(lowest_free) + 1;
    const rlimit one_more = {limit, limit};
    ::setrlimit(RLIMIT_NOFILE, &one_more);
    int code = 0;
    try {
        ReadMe();
    } catch (const platform::ProgramExit& exit) {
        code = exit.code;
    }
    std::_Exit(code);
}

// The copy needs two files open at once. With room for only one more open file, the
// second open fails: whichever it is, a desktop copy left by an earlier run must come
// through untouched, and the run must say that it failed.
TEST_F(CreditsFile, SecondOpenFailingLeavesTheOldCopyAlone)
{
    const std::string old_copy = "an earlier run's copy\r\n";
    write_bytes(copy, old_copy);

    EXPECT_EXIT(read_me_with_one_file_to_spare(), ::testing::ExitedWithCode(2),
                R"(TicTacToe: cannot \w+ \S+ \(.+\): Too many open files)");

    EXPECT_EQ(bytes_of(copy), old_copy);
    EXPECT_EQ(lines_of(bytes_of(credits)).size(), 18u);
}

// A limit on the size of any file this process writes, for the length of a scope: a
// write beyond it fails (EFBIG) as on a disk that has filled up, on any machine.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        active_ = bytes > 0 && ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        if (!active_)
            return;
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        if (!active_)
            return;
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool active_ = false;
    rlimit saved_{};
    void (*previous_signal_)(int) = SIG_DFL;
};

// What each way of failing leaves behind. A credits file and a desktop copy from an
// earlier run stand in their folders wherever there are folders.
struct Failure {
    const char* name;
    std::function<void(const fs::path& drive_e, const fs::path& desktop)> arrange;
    int exit_code;
    const char* error_line;  // regex for the one line on standard error; "" for none
    enum Credits { written, left, ignored } credits;  // the credits file afterwards
    enum Copy { kept, fresh, absent, unchecked } copy;  // the desktop copy afterwards
    rlim_t file_size_limit = 0;  // bytes a file may grow to while ReadMe runs; 0: no limit
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class CreditsFailure : public CreditsFile, public ::testing::WithParamInterface<Failure> {};

TEST_P(CreditsFailure, EndsAsItShould)
{
    const Failure& failure = GetParam();
    const std::string old_credits = "an earlier run's credits\r\n";
    const std::string old_copy = "an earlier run's copy\r\n";
    write_bytes(credits, old_credits);
    write_bytes(copy, old_copy);
    failure.arrange(drive_e, desktop);

    Outcome outcome;
    {
        const FileSizeLimit limit(failure.file_size_limit);
        outcome = read_me();
    }

    EXPECT_EQ(outcome.exit_code, failure.exit_code);
    if (*failure.error_line == '\0') {
        EXPECT_EQ(outcome.error_output, "");
    } else {
        EXPECT_TRUE(std::regex_match(outcome.error_output, std::regex(failure.error_line)))
            << '"' << outcome.error_output << '"';
        // Beside the DOS name, the file it stands for on this machine.
        const fs::path real = outcome.error_output.find("e:\\") != std::string::npos ? drive_e / "TicTacToe.txt"
                                                                                     : desktop / "TicTacToe.txt";
        EXPECT_NE(outcome.error_output.find("TicTacToe.txt (" + real.string() + "): "), std::string::npos)
            << outcome.error_output;
    }
    switch (failure.credits) {
    case Failure::written: EXPECT_EQ(lines_of(bytes_of(credits)).size(), 18u); break;
    case Failure::left: EXPECT_EQ(bytes_of(credits), old_credits); break;
    case Failure::ignored: break;
    }
    switch (failure.copy) {
    case Failure::kept: EXPECT_EQ(bytes_of(copy), old_copy); break;
    case Failure::fresh: EXPECT_EQ(bytes_of(copy), bytes_of(credits)); break;
    case Failure::absent: EXPECT_FALSE(fs::exists(desktop)); break;
    case Failure::unchecked: break;
    }
    // Whatever went wrong, no half-written file is left behind beside the old ones.
    EXPECT_EQ(test_support::hidden_names(drive_e), std::vector<std::string>{});
    EXPECT_EQ(test_support::hidden_names(desktop), std::vector<std::string>{});
}

void no_change(const fs::path&, const fs::path&) {}

void make_fifo(const fs::path& where)
{
    fs::remove(where);
    ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0) << where;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditsFailure,
    ::testing::Values(
        // No folder behind drive E:: nothing to write, nothing to copy.
        Failure{"NoDriveFolder", [](const fs::path& e, const fs::path&) { fs::remove_all(e); }, 2,
                R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): No such file or directory\n)", Failure::ignored,
                Failure::kept},
        // Something that is not a file stands where the credits file goes.
        Failure{"CreditsPathIsAFolder",
                [](const fs::path& e, const fs::path&) {
                    fs::remove(e / "TicTacToe.txt");
                    fs::create_directory(e / "TicTacToe.txt");
                },
                2, R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): Is a directory\n)", Failure::ignored,
                Failure::kept},
        // Only plain files are replaced: a device or a pipe under the name is no place for
        // the texts, and a pipe would hold the run until someone read it.
        Failure{"CreditsFileIsADevice",
                [](const fs::path& e, const fs::path&) {
                    fs::remove(e / "TicTacToe.txt");
                    fs::create_symlink("/dev/full", e / "TicTacToe.txt");
                },
                2, R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): Not a regular file\n)", Failure::ignored,
                Failure::kept},
        Failure{"CreditsFileIsAPipe", [](const fs::path& e, const fs::path&) { make_fifo(e / "TicTacToe.txt"); }, 2,
                R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): Not a regular file\n)", Failure::ignored,
                Failure::kept},
        // The texts cannot all be stored: the old file stays whole, and so does the copy.
        Failure{"CreditsCannotGrow", no_change, 2,
                R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): File too large\n)", Failure::left, Failure::kept,
                200},
        // No desktop on this machine: no copy, and nothing to complain about.
        Failure{"NoDesktopFolder", [](const fs::path&, const fs::path& desktop) { fs::remove_all(desktop); }, 0, "",
                Failure::written, Failure::absent},
        // A desktop that is there but will not take the copy.
        Failure{"DesktopIsNotAFolder",
                [](const fs::path&, const fs::path& desktop) {
                    fs::remove_all(desktop);
                    write_bytes(desktop, "a file, not a folder");
                },
                2, R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Not a directory\n)",
                Failure::written, Failure::unchecked},
        Failure{"DesktopCopyPathIsAFolder",
                [](const fs::path&, const fs::path& desktop) {
                    fs::remove(desktop / "TicTacToe.txt");
                    fs::create_directory(desktop / "TicTacToe.txt");
                },
                2, R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Is a directory\n)",
                Failure::written, Failure::unchecked},
        Failure{"DesktopCopyIsADevice",
                [](const fs::path&, const fs::path& desktop) {
                    fs::remove(desktop / "TicTacToe.txt");
                    fs::create_symlink("/dev/full", desktop / "TicTacToe.txt");
                },
                2, R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Not a regular file\n)",
                Failure::written, Failure::unchecked},
        Failure{"DesktopCopyIsAPipe",
                [](const fs::path&, const fs::path& desktop) { make_fifo(desktop / "TicTacToe.txt"); }, 2,
                R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Not a regular file\n)",
                Failure::written, Failure::unchecked},
        // Nothing wrong: the baseline the cases above depart from.
        Failure{"NothingWrong", no_change, 0, "", Failure::written, Failure::fresh}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// The desktop folder can be the folder the game started in (xdg-user-dirs names the
// home folder itself when there is no Desktop, and a menu starts the game at home), or
// a link to it: the copy is then the credits file itself, and must leave it whole.
TEST_F(CreditsFile, CopyOntoItselfLeavesTheFileWholeAndInPlace)
{
    const std::function<void()> same_folders[] = {
        [this] { dos::drives().desktop = drive_e; },
        [this] {
            fs::remove_all(desktop);
            fs::create_directory_symlink(drive_e, desktop);
        },
    };
    for (const auto& arrange : same_folders) {
        dos::drives() = {drive_e, desktop};
        write_bytes(credits, "an earlier run's credits\r\n");
        arrange();
        dos::reset_streams();
        const Outcome outcome = read_me();
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.error_output, "");
        EXPECT_EQ(lines_of(bytes_of(credits)).size(), 18u);
        EXPECT_EQ(test_support::hidden_names(drive_e), std::vector<std::string>{});
    }
}

// A credits file that is a link keeps pointing where it did; the file it names gets
// the texts, with its permissions as they were.
TEST_F(CreditsFile, LinksAreFollowedToTheFileTheyName)
{
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    write_bytes(elsewhere / "credits.txt", "old");
    fs::permissions(elsewhere / "credits.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(elsewhere / "credits.txt", credits);
    fs::create_symlink("../elsewhere/copy.txt", copy);  // a file that is not there yet

    ASSERT_EQ(read_me().exit_code, 0);

    EXPECT_TRUE(fs::is_symlink(credits));
    EXPECT_TRUE(fs::is_symlink(copy));
    EXPECT_EQ(lines_of(bytes_of(elsewhere / "credits.txt")).size(), 18u);
    EXPECT_EQ(bytes_of(elsewhere / "copy.txt"), bytes_of(elsewhere / "credits.txt"));
    EXPECT_EQ(fs::status(elsewhere / "credits.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Runs ReadMe in a process that the system kills as soon as it writes a file past
// 100 bytes: the signal for a file grown too large ends a process by default.
[[noreturn]] void read_me_killed_while_writing()
{
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit = {100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ReadMe();
    std::_Exit(0);
}

// Killed while the texts are written: the earlier run's file is still there, whole.
TEST_F(CreditsFile, AProcessKilledWhileWritingLeavesTheOldFileWhole)
{
    const std::string old_credits = "an earlier run's credits\r\n";
    write_bytes(credits, old_credits);
    EXPECT_EXIT(read_me_killed_while_writing(), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(bytes_of(credits), old_credits);
}

}  // namespace
