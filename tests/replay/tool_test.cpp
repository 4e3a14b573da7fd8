// tictactoe-replay run as a user runs it: its exit codes, its event log, its snapshots
// and the files the program writes where --root points.

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/images/png_file.h"

namespace {

namespace fs = std::filesystem;

// Runs the replay program through the shell, once or more per test, and checks what it leaves:
// exit code, standard output, standard error and files. The fixture empties a folder for the test,
// replay() runs the program inside it, and the two captured streams come back as an Outcome, whose
// events of_kind() filters. Each call of replay() writes over out.jsonl and err.txt, so a test
// that compares two runs has to read the first log before it starts the second. Other files, such
// as those under root and shots, stay from one call to the next within a test.
struct Outcome {
    // Stays -1 unless the shell exited normally; a real exit code is 0 to 255, so the two cannot
    // be confused.
    int code = -1;
    std::vector<std::string> events;  // stdout, one line each
    std::string errors;  // stderr
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. An empty text still gives a pair of quotes, so the argument is not lost.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened reads as an empty text rather than an error, so a comparison of two
// files says nothing about whether they exist.
std::string slurp(const fs::path& file)
{
    // Binary, because pictures and GIFs are read with it as well as logs, and are compared byte
    // for byte.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class ReplayTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name keeps the folders of different tests apart, so they do not disturb one
        // another.
        dir = fs::path(::testing::TempDir()) / "replay_tool" / test->name();
        // Files of an earlier run of the same test would otherwise be counted as this run's, for
        // instance where the shots folder is listed.
        fs::remove_all(dir);
        fs::create_directories(dir / "root" / "Desktop");
    }

    // `environment`: assignments such as "HOME=/x" for the replay's environment.
    Outcome replay(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        // The cd comes first, so relative names such as root or run.keys mean places in the test's
        // folder. With no assignments, env just runs the program.
        std::string command = "cd " + quoted(dir.string()) + " && env ";
        for (const auto& assignment : environment)
            command += quoted(assignment) + " ";
        command += quoted(TICTACTOE_REPLAY);
        for (const auto& argument : arguments)
            command += " " + quoted(argument);
        // Standard input is empty, so nothing typed at the terminal can reach the run and a read
        // from it ends at once.
        command += " >out.jsonl 2>err.txt </dev/null";
        const int status = std::system(command.c_str());
        Outcome run;
        // std::system() returns a wait status, not an exit code; the code has to be taken out of
        // it, and only when the shell exited normally.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(slurp(dir / "out.jsonl"));
        for (std::string line; std::getline(lines, line);)
            run.events.push_back(line);
        run.errors = slurp(dir / "err.txt");
        return run;
    }

    // Picks the events of one kind, in the order of the log. The closing quote is part of what is
    // searched for, so a kind does not match a longer one that begins with it.
    static std::vector<std::string> of_kind(const Outcome& run, const std::string& kind)
    {
        std::vector<std::string> found;
        for (const auto& event : run.events)
            if (event.find("\"event\":\"" + kind + "\"") != std::string::npos)
                found.push_back(event);
        return found;
    }

    // Set afresh by SetUp(); it is the current folder of each replay, and the tests build the
    // paths they check from it.
    fs::path dir;
};

// A match the computer opens and wins down its right-hand column, at the default
// start time: the keys come late enough for every screen to be waiting for them.
const char* const kComputerWins = "@2000 x @8000 1 1 @12000 0 0 @30000 k @31000 q";

TEST_F(ReplayTool, WithoutADisplayItShowsTheNineLineReportAndEndsWithOne)
{
    // The key has no @ time, so it is there at once and all three events carry time 0.
    const Outcome run = replay({"--no-display", "--keys", "x"});
    EXPECT_EQ(run.code, 1);
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[0], "{\"t\":0,\"event\":\"key-wait\"}");
    // Eight backslashes here are four in the log, which is how JSON writes the two that stand on
    // the screen.
    EXPECT_EQ(run.events[1],
              "{\"t\":0,\"event\":\"screen\",\"lines\":["
              "\"Graphics error: Graphics hardware not detected\",\"\",\"Press any key to halt:\",\"\","
              "\"Just write the name of your current drive\",\"\","
              "\"In function initgraph of function InitialGraph line number 1160\",\"\","
              "\"Write--c:\\\\\\\\tc\\\\\\\\bgi or d:\\\\\\\\tc\\\\\\\\bgi or f:\\\\\\\\tc\\\\\\\\bgi or "
              "g:\\\\\\\\tc\\\\\\\\bgi\"]}");
    EXPECT_EQ(run.events[2], "{\"t\":0,\"event\":\"exit\",\"code\":1}");
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(fs::exists(dir / "root" / "TicTacToe.txt"));
}

TEST_F(ReplayTool, AWholeMatchIsLoggedAndItsFilesWritten)
{
    const Outcome run = replay({"--root", "root", "--keys", kComputerWins});
    EXPECT_EQ(run.code, 0) << run.errors;
    // The nine cells run row by row, so the keys 1 1 fill index 1 * 3 + 1 = 4 and the keys 0 0
    // fill index 0. The computer's O takes 8, 2 and 5, the right-hand column, and each of its
    // answers comes 1000 ms after the player's mark.
    EXPECT_EQ(of_kind(run, "board"),
              (std::vector<std::string>{
                  "{\"t\":2020,\"event\":\"board\",\"cells\":\"--------O\"}",
                  "{\"t\":8000,\"event\":\"board\",\"cells\":\"----X---O\"}",
                  "{\"t\":9000,\"event\":\"board\",\"cells\":\"--O-X---O\"}",
                  "{\"t\":12000,\"event\":\"board\",\"cells\":\"X-O-X---O\"}",
                  "{\"t\":13000,\"event\":\"board\",\"cells\":\"X-O-XO--O\"}",
              }));
    // Three beeps of a second, half a second apart, then the computer's message.
    const std::vector<std::string> speaker = {
        "{\"t\":14000,\"event\":\"tone\",\"hz\":1000}", "{\"t\":15000,\"event\":\"silence\"}",
        "{\"t\":15500,\"event\":\"tone\",\"hz\":1000}", "{\"t\":16500,\"event\":\"silence\"}",
        "{\"t\":17000,\"event\":\"tone\",\"hz\":1000}", "{\"t\":18000,\"event\":\"silence\"}",
    };
    std::vector<std::string> heard = of_kind(run, "tone");
    const auto silences = of_kind(run, "silence");
    // Fatal checks, since the loop below indexes both lists up to 2.
    ASSERT_EQ(heard.size(), 3u);
    ASSERT_EQ(silences.size(), 3u);
    // The expected list alternates tone and silence, so beep n is at 2n and its end at 2n + 1: for
    // n = 1, 15500 and 16500 ms.
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(heard[n], speaker[2 * n]);
        EXPECT_EQ(silences[n], speaker[2 * n + 1]);
    }
    // The message comes 500 ms after the last silence, the same gap as between the beeps.
    EXPECT_NE(std::find(run.events.begin(), run.events.end(),
                        "{\"t\":18500,\"event\":\"text\",\"x\":240,\"y\":350,\"color\":4,\"font\":7,\"size\":3,"
                        "\"s\":\"I Won ! !! !!!\"}"),
              run.events.end());
    EXPECT_EQ(run.events.back(), "{\"t\":31000,\"event\":\"exit\",\"code\":0}");
    // The text screen appears only once, empty, at the moment the program ends.
    EXPECT_EQ(of_kind(run, "screen"), std::vector<std::string>{"{\"t\":31000,\"event\":\"screen\",\"lines\":[]}"});

    EXPECT_TRUE(fs::exists(dir / "root" / "TicTacToe.txt"));
    EXPECT_TRUE(fs::exists(dir / "root" / "Desktop" / "TicTacToe.txt"));
    // rfind() from position 0 can match only at the start of the line, so this asks whether each
    // line begins with its time.
    for (const auto& line : run.events)
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
}

TEST_F(ReplayTool, SnapshotsComeAtEveryKeyReadAtTheMomentsAskedForAndAtTheEnd)
{
    const Outcome run =
        replay({"--root", "root", "--shots", "shots", "--shot-at", "3000,500,99999999", "--keys", kComputerWins});
    EXPECT_EQ(run.code, 0) << run.errors;
    const std::size_t reads = of_kind(run, "key-wait").size();
    // One wait for each key of kComputerWins: x, 1, 1, 0, 0, k and q. The numbered pictures below
    // match these waits.
    EXPECT_EQ(reads, 7u);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir / "shots"))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Sorted as text, at-3000 comes before at-500,
    // because 3 is less than 5. The moment 99999999 lies past the end at 31000 ms, so it gives no
    // picture and no error.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"001.png", "002.png", "003.png", "004.png", "005.png", "006.png", "007.png",
                                        "at-3000.png", "at-500.png", "final.png"}));
    // The first byte of a PNG file is not a letter; the name follows it in bytes 1 to 3.
    EXPECT_EQ(slurp(dir / "shots" / "001.png").substr(1, 3), "PNG");

    // The same keys at the same start time give the same run, picture for picture.
    const std::string first_log = slurp(dir / "out.jsonl");
    // Read before the second run, which writes a picture of the same name in the same folder.
    const std::string first_shot = slurp(dir / "shots" / "004.png");
    // This run leaves out --shot-at, so the equal logs also show that asking for extra pictures
    // does not change the log.
    replay({"--root", "root", "--shots", "shots", "--keys", kComputerWins});
    EXPECT_EQ(slurp(dir / "out.jsonl"), first_log);
    EXPECT_EQ(slurp(dir / "shots" / "004.png"), first_shot);
}

// The credits of kComputerWins: the key at 30000 ms ends the result, and the rain's
// frames run 100 ms each from then on, frame k with its moving row at offset 5k. A
// picture taken within a frame is the screen as shown then, so it holds that frame's
// moving row; the every-MS pictures agree with it.
TEST_F(ReplayTool, APictureWithinARainFrameShowsItsMovingRow)
{
    struct Moment {
        int ms, offset;
    };
    // The offset is 5 * ((ms - 30000) / 100) in whole numbers: 30350 falls in frame 3, at offset
    // 15. 30500 is the first moment of frame 5 and already counts as that frame, at 25; 30999 is
    // near the end of frame 9, at 45.
    const std::vector<Moment> moments = {{30050, 0}, {30350, 15}, {30500, 25}, {30999, 45}};
    std::string list;
    for (const Moment& m : moments)
        list += (list.empty() ? "" : ",") + std::to_string(m.ms);
    const Outcome run = replay(
        {"--root", "root", "--shots", "shots", "--shot-at", list, "--shot-every", "500", "--keys", kComputerWins});
    ASSERT_EQ(run.code, 0) << run.errors;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.ms);
        const platform::Framebuffer shown = platform::read_png(dir / "shots" / ("at-" + std::to_string(m.ms) + ".png"));
        for (const auto& [x, y] : {std::pair{495, m.offset + 42}, {510, m.offset + 47}, {600, m.offset + 47}})
            EXPECT_EQ(shown.at(x, y), 15) << "the moving row at offset " << m.offset << ", pixel " << x << "," << y;
    }
    // Both options ask for 30500 ms. The regular pictures are named by the time padded to six
    // digits, the requested ones by the plain number.
    EXPECT_EQ(slurp(dir / "shots" / "030500.png"), slurp(dir / "shots" / "at-30500.png"));
    EXPECT_TRUE(fs::exists(dir / "shots" / "000000.png"));
    EXPECT_FALSE(fs::exists(dir / "shots" / "031000.png")) << "the run ended at 31000 ms";
}

TEST_F(ReplayTool, RunningOutOfKeysStopsTheRunWithThree)
{
    // The lists run out at different waits; the last one stops after the first of the two keys
    // that make a move.
    for (const char* keys : {"", "x", "@2000 x @8000 1"}) {
        SCOPED_TRACE(keys);
        const Outcome run = replay({"--root", "root", "--keys", keys});
        EXPECT_EQ(run.code, 3);
        EXPECT_NE(run.errors.find("no key was left to come"), std::string::npos) << run.errors;
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(run.events.empty());
        EXPECT_NE(run.events.back().find("\"event\":\"exit\",\"code\":3}"), std::string::npos);
        EXPECT_TRUE(of_kind(run, "screen").empty());  // it ended in graphics mode
    }
}

TEST_F(ReplayTool, WithoutFontFilesEveryTextFallsBackToTheBitmapFont)
{
    const Outcome run = replay({"--root", "root", "--no-fonts", "--keys", kComputerWins});
    EXPECT_EQ(run.code, 0) << run.errors;
    const auto texts = of_kind(run, "text");
    // Without this the loop would pass on a log that holds no text at all.
    ASSERT_FALSE(texts.empty());
    // With the fonts present, the winning message of this same match is logged in font 7 at size
    // 3.
    for (const auto& text : texts)
        EXPECT_NE(text.find("\"font\":0,\"size\":1,"), std::string::npos) << text;
}

TEST_F(ReplayTool, AKeyFileIsTheSameRunAsItsKeysAtItsStartTime)
{
    {
        // The enclosing block closes the file, so its content is on disk before the program reads
        // it.
        std::ofstream file(dir / "run.keys");
        // The same seven keys as kComputerWins, partly with a time on each line and partly two to
        // a line; a change to one has to be made in the other. The start time stands in a line
        // that begins with # like a comment, and a bare # is accepted.
        file << "# A recording.\n# start-time 1000000007\n@2000 x\n@8000 1\n@8000 1\n"
                "@12000 0 0\n#\n@30000 k\n@31000 q\n";
    }
    const Outcome from_file = replay({"--root", "root", "--keys-file", "run.keys"});
    // Saved now, as the next replay writes over out.jsonl.
    const std::string file_log = slurp(dir / "out.jsonl");
    const Outcome inline_keys = replay({"--root", "root", "--start-time", "1000000007", "--keys", kComputerWins});
    EXPECT_EQ(from_file.code, inline_keys.code) << from_file.errors;
    EXPECT_EQ(file_log, slurp(dir / "out.jsonl"));
    // An explicit start time wins over the file's.
    replay({"--root", "root", "--keys-file", "run.keys", "--start-time", "1000000000"});
    const std::string other_second = slurp(dir / "out.jsonl");
    // No start time is given here, so the logs can agree only if this run plays as one started at
    // 1000000000.
    replay({"--root", "root", "--keys", kComputerWins});
    EXPECT_EQ(other_second, slurp(dir / "out.jsonl"));
}

TEST_F(ReplayTool, AnAnimationIsWrittenOfThePartAskedFor)
{
    const Outcome run = replay({"--root", "root", "--keys", "@3000 x", "--animate", "title.gif", "--animate-from",
                                "1000", "--animate-to", "1100"});
    // The keys run out after x, hence 3, yet the animation is still written.
    EXPECT_EQ(run.code, 3) << run.errors;
    const std::string gif = slurp(dir / "title.gif");
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    // The application extension of this name is what makes a GIF repeat.
    EXPECT_NE(gif.find("NETSCAPE2.0"), std::string::npos) << "it loops";

    const Outcome unwritable = replay({"--keys", "x", "--animate", "no-such-folder/x.gif"});
    // The output's failure decides the code: 2, not the 3 that running out of keys gives.
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.errors.find("no-such-folder/x.gif"), std::string::npos) << unwritable.errors;
}

// The delay of each picture of a GIF, in hundredths of a second.
std::vector<int> gif_delays(const fs::path& file)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    // An unreadable file gives an empty list, so a caller has to check for that before using the
    // delays.
    if (gif == nullptr)
        return {};
    // Closes the file on every way out, including the early return below. The lambda is needed
    // because DGifCloseFile() takes a second argument.
    const std::unique_ptr<GifFileType, void (*)(GifFileType*)> owner(gif,
                                                                     [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    if (DGifSlurp(gif) == GIF_ERROR)
        return {};
    std::vector<int> delays;
    for (int n = 0; n < gif->ImageCount; ++n) {
        // Starts at zero, so a picture without a control block counts as a delay of 0.
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, n, &control);
        delays.push_back(control.DelayTime);
    }
    return delays;
}

// The title's rings step every 5 ms; a browser would show each picture of under 2/100 s
// for a tenth, so the animation is the title as a 50 Hz display shows it, its cycle of
// 816 steps still 4.08 s.
TEST_F(ReplayTool, TheTitlesCycleAnimatesAtItsOwnPaceInABrowser)
{
    // The key comes at 6000 ms, after the part asked for, so the title is still up throughout. The
    // part is 5080 - 1000 = 4080 ms long, which is 816 steps of 5 ms and 408 hundredths.
    const Outcome run = replay({"--root", "root", "--keys", "@6000 space", "--animate", "title.gif", "--animate-from",
                                "1000", "--animate-to", "5080"});
    ASSERT_EQ(run.code, 3) << run.errors;
    const std::vector<int> delays = gif_delays(dir / "title.gif");
    // Fatal, since min_element() of an empty list returns an end iterator that must not be read.
    ASSERT_FALSE(delays.empty());
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), 408);
    EXPECT_EQ(*std::min_element(delays.begin(), delays.end()), 2);
    // With no delay under 2, the 408 hundredths hold at most 204 pictures; the bound leaves room
    // for some that stay longer.
    EXPECT_GT(delays.size(), 150u) << "every refresh shows a step of the rings";
}

TEST_F(ReplayTool, ACommandLineItCannotUseIsRefusedWithTwo)
{
    // Besides unknown or incomplete options, the lists hold an option without its partner
    // (--shot-at without --shots), two sources of keys at once, and a part that ends before it
    // starts.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--keys", "nokey"},
          {"--frobnicate"},
          {"--shot-at", "10"},
          {"--start-time"},
          {"--keys-file", "no-such.keys"},
          {"--keys", "x", "--keys-file", "k"},
          {"--animate-to", "5"},
          {"--animate", "a.gif", "--animate-from", "500", "--animate-to", "400"}}) {
        SCOPED_TRACE(arguments.front());
        const Outcome run = replay(arguments);
        EXPECT_EQ(run.code, 2);
        // A refusal comes before the run begins, so the log has not even an exit event.
        EXPECT_TRUE(run.events.empty());
        EXPECT_NE(run.errors.find("tictactoe-replay: "), std::string::npos);
    }
    // Help and version go to standard output, so they arrive here as events although they are
    // plain text.
    const Outcome help = replay({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_FALSE(help.events.empty());
    const Outcome version = replay({"--version"});
    EXPECT_EQ(version.code, 0);
    // The two literals are joined when the test is compiled, so TTT_VERSION has to be a string
    // literal.
    EXPECT_EQ(version.events, std::vector<std::string>{"tictactoe-replay " TTT_VERSION});
    EXPECT_EQ(version.errors, "");
}

TEST_F(ReplayTool, ARootThatIsMissingIsMadeWithItsDesktop)
{
    // Neither new nor drive-e exists yet, so more than one level of folder has to be made.
    const Outcome run = replay({"--root", "new/drive-e", "--keys", kComputerWins});
    EXPECT_EQ(run.code, 0) << run.errors;
    // A run with a root given says nothing about where its files are.
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(fs::exists(dir / "new" / "drive-e" / "TicTacToe.txt"));
    EXPECT_TRUE(fs::exists(dir / "new" / "drive-e" / "Desktop" / "TicTacToe.txt"));

    // A root that is a file is no folder to run in.
    std::ofstream(dir / "a-file") << "x";
    const Outcome refused = replay({"--root", "a-file", "--keys", kComputerWins});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.events.empty());
    EXPECT_NE(refused.errors.find("a-file: Not a directory"), std::string::npos) << refused.errors;
}

// Without --root the program's files go to a temporary folder, named on standard
// error, and never to the user's own desktop or the current folder; a run that wrote
// nothing leaves no folder behind.
TEST_F(ReplayTool, WithoutARootTheFilesGoToATemporaryFolderNamedOnStandardError)
{
    fs::create_directories(dir / "home" / "Desktop");
    fs::create_directories(dir / "tmp");
    // HOME and TMPDIR point into the test's folder, so a file written to either place is found by
    // the checks below and the user's own folders stay out of it.
    const std::vector<std::string> environment = {"HOME=" + (dir / "home").string(),
                                                  "XDG_CONFIG_HOME=", "TMPDIR=" + (dir / "tmp").string()};

    const Outcome run = replay({"--keys", kComputerWins}, environment);
    EXPECT_EQ(run.code, 0) << run.errors;
    const std::string said = "tictactoe-replay: no --root given: the program's files are in ";
    ASSERT_EQ(run.errors.rfind(said, 0), 0u) << run.errors;
    ASSERT_EQ(run.errors.back(), '\n');
    // What lies between the fixed sentence and the final newline is the folder's path, hence the 1
    // taken off the length. The two fatal checks above make this cut valid.
    const fs::path root = run.errors.substr(said.size(), run.errors.size() - said.size() - 1);
    EXPECT_EQ(root.parent_path(), dir / "tmp");
    EXPECT_TRUE(fs::exists(root / "TicTacToe.txt")) << root;
    EXPECT_TRUE(fs::exists(root / "Desktop" / "TicTacToe.txt")) << root;
    EXPECT_TRUE(fs::is_empty(dir / "home" / "Desktop"));
    EXPECT_FALSE(fs::exists(dir / "TicTacToe.txt"));
    // The checks below want tmp empty after each run, so this run's folder has to go first.
    fs::remove_all(root);

    // One run ends for lack of a display and the other for lack of keys, both before any file is
    // written.
    for (const std::vector<std::string>& nothing_written :
         {std::vector<std::string>{"--no-display", "--keys", "x"}, {"--keys", "@2000 x"}}) {
        SCOPED_TRACE(nothing_written.back());
        const Outcome early = replay(nothing_written, environment);
        EXPECT_NE(early.code, 0);
        EXPECT_EQ(early.errors.find(said), std::string::npos) << early.errors;
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

}  // namespace

namespace {

// A whole run as a key file and as the run text --check gives for it: the same run.
TEST_F(ReplayTool, ARunTextOrALinkPlaysAsTheKeyFileItCameFrom)
{
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the program opens it.
    std::ofstream(dir / "run.keys") << "# start-time 1767225600\n@3412 space\n@5874 1\n@6190 1\n@9023 0\n@9388 2\n"
                                       "@11702 2\n@12001 2\n@14580 0\n@14903 0\n@20000 space\n@24000 space\n";
    const Outcome checked = replay({"--check", "run.keys"});
    ASSERT_EQ(checked.code, 0) << checked.errors;
    ASSERT_EQ(checked.events.size(), 1u);
    const std::string& line = checked.events[0];
    // Only the start of the line is compared, up to the mark that opens the run text. The times
    // are rounded to tenths: 3412 ms shows as 3.4 s.
    EXPECT_EQ(line.rfind("run.keys: well formed, a key file, 11 keys from 3.4 s to 24.0 s; the run lasts 24.0 s and "
                         "ends with exit code 0; as a run text: ttt1.",
                         0),
              0u)
        << line;
    // Takes everything to the end of the line, so the run text has to be the last thing on it.
    const std::string text = line.substr(line.find("ttt1."));
    EXPECT_LT(text.size(), 200u);

    const Outcome from_file = replay({"--keys-file", "run.keys", "--root", "root"});
    // The text is tried bare and as the part of a link after #run=; --keys-file and --check take
    // both where a file name would stand.
    for (const std::string& given : {text, "https://example.org/tictactoe/#run=" + text}) {
        SCOPED_TRACE(given);
        const Outcome from_text = replay({"--keys-file", given, "--root", "root"});
        EXPECT_EQ(from_text.code, 0) << from_text.errors;
        EXPECT_EQ(from_text.events, from_file.events);
        const Outcome text_checked = replay({"--check", given});
        EXPECT_EQ(text_checked.code, 0) << text_checked.errors;
        ASSERT_EQ(text_checked.events.size(), 1u);
        EXPECT_NE(text_checked.events[0].find(": well formed, a run text of version 1, 11 keys"), std::string::npos)
            << text_checked.events[0];
    }
}

TEST_F(ReplayTool, ARecordingThatIsNotWellFormedIsRefusedInOneLine)
{
    // The cases below are made from this text: one changes only the version mark and keeps what
    // follows its five characters, one keeps just the first 40 characters.
    const std::string good = "ttt1.gPLWygYL1BognhMxvAIxkRYw7QIyihIyqwIykxQwwwIw6ScgoB8g_hfgZw";
    struct Case {
        std::string given;
        // The whole of standard error, newline included, as it is compared for equality.
        std::string says;
    };
    const Case cases[] = {
        {"ttt2." + good.substr(5),
         "tictactoe-replay: a run text of version 2, and this program reads version 1: a "
         "newer tictactoe plays it\n"},
        {good.substr(0, 40), "tictactoe-replay: the run text is cut short or changed (its checksum does not match)\n"},
        {"no-such.keys", "tictactoe-replay: no-such.keys: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        for (const char* option : {"--check", "--keys-file"}) {
            const Outcome run = replay({option, c.given, "--root", "root"});
            // --root is given too, which --check does not allow, so the refusal is about the
            // options and its words are not compared with the case's. The check on its own follows
            // after the loop.
            if (std::string(option) == "--check") {
                // --check goes alone.
                EXPECT_EQ(run.code, 2);
                continue;
            }
            EXPECT_EQ(run.code, 2);
            EXPECT_EQ(run.errors, c.says);
            EXPECT_TRUE(run.events.empty());
        }
        // Alone, --check gives the same message and code as playing the recording does.
        const Outcome checked = replay({"--check", c.given});
        EXPECT_EQ(checked.code, 2);
        EXPECT_EQ(checked.errors, c.says);
        EXPECT_TRUE(checked.events.empty());
    }
}

}  // namespace
