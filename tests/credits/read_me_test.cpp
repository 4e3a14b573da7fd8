// The credits file written on the way out and its copy on the desktop: the bytes, the
// replacing of old files, and what a run does when a file cannot be written.

#include <gtest/gtest.h>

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
#include <unistd.h>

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
        R"(\S.*\S)",                                // 1: the credit line
        R"([A-Z][a-z]+( [A-Z][a-z]+)+ \([^()]+\))",  // 2: name (department)
        R"(ID: \S+)",                               // 3
        R"(\S.*\.)",                                // 4: the institution, with a full stop
        "",                                         // 5
        R"(Email # [^ @]+@[^ @]+)",                 // 6
        "",                                         // 7
        R"(Email # [^ @]+@[^ @]+)",                 // 8
        R"( {8}[^ @]+@[^ @]+)",                     // 9
        "",                                         // 10
        R"(Website # http://\S+)",                  // 11
        R"( {10}http://\S+)",                       // 12
        "",                                         // 13
        R"(Mobile: \S.*)",                          // 14
        R"(Phone : \S.*)",                          // 15
        R"(Keep Friendship with me\.)",             // 16
        R"(Date:\S.*)",                             // 17
        R"(THANK YOU)",                             // 18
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

// What each way of failing leaves behind. A desktop copy from an earlier run stands in
// the desktop folder wherever there is one.
struct Failure {
    const char* name;
    std::function<void(const fs::path& drive_e, const fs::path& desktop)> arrange;
    int exit_code;
    const char* error_line;      // regex for the one line on standard error; "" for none
    bool credits_written;        // the credits file holds the texts afterwards
    enum Copy { kept, fresh, absent, unchecked } copy;  // the desktop copy afterwards
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.name;
}

class CreditsFailure : public CreditsFile, public ::testing::WithParamInterface<Failure> {};

TEST_P(CreditsFailure, EndsAsItShould)
{
    const Failure& failure = GetParam();
    if (std::string_view(failure.name).ends_with("DiskFull") && !fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    const std::string old_copy = "an earlier run's copy\r\n";
    write_bytes(copy, old_copy);
    failure.arrange(drive_e, desktop);

    const Outcome outcome = read_me();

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
    if (failure.credits_written) {
        EXPECT_EQ(lines_of(bytes_of(credits)).size(), 18u);
    }
    switch (failure.copy) {
    case Failure::kept:
        EXPECT_EQ(bytes_of(copy), old_copy);
        break;
    case Failure::fresh:
        EXPECT_EQ(bytes_of(copy), bytes_of(credits));
        break;
    case Failure::absent:
        EXPECT_FALSE(fs::exists(desktop));
        break;
    case Failure::unchecked:
        break;
    }
}

void no_change(const fs::path&, const fs::path&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditsFailure,
    ::testing::Values(
        // No folder behind drive E:: nothing to write, nothing to copy.
        Failure{"NoDriveFolder",
                [](const fs::path& e, const fs::path&) { fs::remove_all(e); }, 2,
                R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): No such file or directory\n)",
                false, Failure::kept},
        // Something that is not a file stands where the credits file goes.
        Failure{"CreditsPathIsAFolder",
                [](const fs::path& e, const fs::path&) {
                    fs::create_directory(e / "TicTacToe.txt");
                },
                2, R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): Is a directory\n)", false, Failure::kept},
        // The texts cannot be stored: a full disk shows when the file is closed.
        Failure{"CreditsDiskFull",
                [](const fs::path& e, const fs::path&) {
                    fs::create_symlink("/dev/full", e / "TicTacToe.txt");
                },
                2, R"(TicTacToe: cannot write e:\\TicTacToe\.txt \(.+\): No space left on device\n)",
                false, Failure::kept},
        // No desktop on this machine: no copy, and nothing to complain about.
        Failure{"NoDesktopFolder",
                [](const fs::path&, const fs::path& desktop) { fs::remove_all(desktop); }, 0,
                "", true, Failure::absent},
        // A desktop that is there but will not take the copy.
        Failure{"DesktopIsNotAFolder",
                [](const fs::path&, const fs::path& desktop) {
                    fs::remove_all(desktop);
                    write_bytes(desktop, "a file, not a folder");
                },
                2,
                R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Not a directory\n)",
                true, Failure::unchecked},
        Failure{"DesktopCopyPathIsAFolder",
                [](const fs::path&, const fs::path& desktop) {
                    fs::remove(desktop / "TicTacToe.txt");
                    fs::create_directory(desktop / "TicTacToe.txt");
                },
                2,
                R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): Is a directory\n)",
                true, Failure::unchecked},
        Failure{"DesktopDiskFull",
                [](const fs::path&, const fs::path& desktop) {
                    fs::remove(desktop / "TicTacToe.txt");
                    fs::create_symlink("/dev/full", desktop / "TicTacToe.txt");
                },
                2,
                R"(TicTacToe: cannot write c:\\windows\\desktop\\TicTacToe\.txt \(.+\): No space left on device\n)",
                true, Failure::unchecked},
        // Nothing wrong: the baseline the cases above depart from.
        Failure{"NothingWrong", no_change, 0, "", true, Failure::fresh}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
