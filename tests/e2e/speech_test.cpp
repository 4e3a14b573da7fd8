// The game said aloud: a whole run in a real window with --speak, heard by a
// speech-dispatcher of the test's own, whose one output module writes each text it is
// given to a file; and the same run with no speech-dispatcher to reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "support/process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kSpeechDispatcher = "/usr/bin/speech-dispatcher";
const fs::path kModules = "/usr/lib/speech-dispatcher-modules";

// A speech-dispatcher on a socket of its own, whose only voice appends each text it is
// to say to said.txt (a line each piece: the module speaks a sentence at a time). ALSA
// is pointed at its null device, since the module insists on opening one.
class OwnSpeechDispatcher {
public:
    // A `slow` voice takes 400 ms a sentence and writes "start <text>" and "end" around
    // it: a sentence cut by another has no "end".
    // A `telling` voice writes "<rate> <voice>: <text>" instead: the rate as the player
    // gave it (-100 to 100), and the voice chosen.
    explicit OwnSpeechDispatcher(bool slow = false, bool telling = false)
    {
        const fs::path conf = dir_.path() / "conf";
        fs::create_directories(conf / "modules");
        std::ofstream(conf / "speechd.conf") << "AddModule \"said\" \"sd_generic\" \"said.conf\"\n"
                                                "DefaultModule said\n"
                                                "AudioOutputMethod \"alsa\"\n"
                                                "AudioALSADevice \"default\"\n";
        const std::string file = said_file().string();
        std::ofstream(conf / "modules" / "said.conf")
            << (telling
                    ? "GenericExecuteSynth \"printf '%s %s: %s\\\\n' \\'$RATE\\' \\'$VOICE\\' \\'$DATA\\' >> " + file +
                        "\"\nGenericRateAdd 0\nGenericRateMultiply 100\nGenericRateForceInteger 1\nAddVoice \"en\" "
                        "\"FEMALE1\" \"other\"\n"
                    : slow ? "GenericExecuteSynth \"printf 'start %s\\\\n' \\'$DATA\\' >> " + file +
                        "; sleep 0.4; echo end >> " + file + "\"\n"
                           : "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + file + "\"\n")
            << "GenericStripPunctChars \"\"\n"
            << "AddVoice \"en\" \"MALE1\" \"said\"\n";
        std::ofstream(dir_.path() / "asound.conf") << "pcm.!default { type null }\n";
        Launch launch;
        launch.argv = {kSpeechDispatcher.string(),
                       "--run-single",
                       "--timeout",
                       "0",
                       "--config-dir",
                       conf.string(),
                       "--socket-path",
                       socket().string(),
                       "--module-dir",
                       kModules.string(),
                       "--log-dir",
                       dir_.path().string(),
                       "--pid-file",
                       (dir_.path() / "pid").string()};
        launch.env = {{"ALSA_CONFIG_PATH", (dir_.path() / "asound.conf").string()}};
        launch.stderr_file = dir_.path() / "stderr";
        process_ = std::make_unique<Process>(launch);
    }

    // Whether it listens on its socket by `timeout`.
    bool ready(std::chrono::milliseconds timeout = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!fs::exists(socket())) {
            if (std::chrono::steady_clock::now() > deadline || !process_->running())
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    fs::path socket() const { return dir_.path() / "speechd.sock"; }
    fs::path said_file() const { return dir_.path() / "said.txt"; }

    // All it said so far, its pieces joined by one blank.
    std::string said() const
    {
        std::string all;
        std::ifstream in(said_file());
        for (std::string line; std::getline(in, line);) {
            const auto first = line.find_first_not_of(' ');
            if (first != std::string::npos)
                all += (all.empty() ? "" : " ") + line.substr(first);
        }
        return all;
    }

    // Waits until it has said `text`; false when it never does.
    bool await(const std::string& text, std::chrono::milliseconds timeout = 30s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (said().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

private:
    TempDir dir_;
    std::unique_ptr<Process> process_;
};

// Where each of `texts` is found in `said`, one after the other; false at the first
// that does not come after the one before.
testing::AssertionResult in_order(const std::string& said, const std::vector<std::string>& texts)
{
    std::size_t from = 0;
    for (const std::string& text : texts) {
        const std::size_t at = said.find(text, from);
        if (at == std::string::npos)
            return testing::AssertionFailure() << "\"" << text << "\" is not said after the one before, in: " << said;
        from = at + text.size();
    }
    return testing::AssertionSuccess();
}

// The lines of the game's own on standard error (SDL's disk audio adds its own).
std::string own_lines(const std::string& errors)
{
    std::string own;
    for (std::size_t at = 0; at < errors.size();) {
        const std::size_t end = std::min(errors.find('\n', at), errors.size());
        if (errors.compare(at, 10, "tictactoe:") == 0)
            own += errors.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return own;
}

const char* result_said(Outcome outcome)
{
    switch (outcome) {
    case Outcome::user_won: return "You win: three Xs on ";
    case Outcome::computer_won: return "The computer wins: three Os on ";
    case Outcome::draw: return "Draw: the board is full and nobody has a line.";
    }
    return "";
}

class Speaking : public GameTest {
protected:
    void SetUp() override
    {
        if (!fs::exists(kSpeechDispatcher) || !fs::exists(kModules / "sd_generic")) {
            GTEST_SKIP() << "needs speech-dispatcher (scripts/install-deps.sh test)";
        }
        speech_ = std::make_unique<OwnSpeechDispatcher>(slow_voice(), telling_voice());
        ASSERT_TRUE(speech_->ready()) << "the test's speech-dispatcher did not start";
        GameTest::SetUp();
    }
    void TearDown() override
    {
        GameTest::TearDown();
        speech_.reset();
    }

    std::vector<std::string> game_arguments() const override { return {"--speak"}; }
    GameStart game_start() const override
    {
        GameStart start;
        start.env["SPEECHD_ADDRESS"] = "unix_socket:" + speech_->socket().string();
        return start;
    }

    OwnSpeechDispatcher& speech() { return *speech_; }
    virtual bool slow_voice() const { return false; }
    virtual bool telling_voice() const { return false; }

private:
    std::unique_ptr<OwnSpeechDispatcher> speech_;
};

TEST_F(Speaking, AWholeRunIsSaidInOrderWithTheBoardOnScrollLockAndTheResult)
{
    ASSERT_TRUE(reach_title());
    ASSERT_TRUE(speech().await("Tic Tac Toe. Press a key.")) << speech().said();
    game().keys({"space"});
    ASSERT_TRUE(speech().await("Your move: type the row, then the column.")) << speech().said();

    // Scroll Lock reads the board; the game never sees it (no "please again" follows).
    game().keys({"Scroll_Lock"});
    ASSERT_TRUE(speech().await("Row 2: ")) << speech().said();

    MatchPlayer player(game());
    const auto outcome = player.play(first_empty_cell);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(speech().await(result_said(*outcome))) << speech().said();

    game().keys({"space"});
    ASSERT_TRUE(speech().await("Thank you for playing! Press a key.")) << speech().said();
    game().keys({"space"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();
    const std::string file = (game().drive_e() / "TicTacToe.txt").string();
    ASSERT_TRUE(speech().await("The credits are in the file " + file + ".")) << speech().said();

    EXPECT_TRUE(in_order(speech().said(),
                         {
                             "Tic Tac Toe. Press a key.",
                             "The board: three rows and three columns, numbered 0, 1 and 2.",
                             "You play X against the computer.",
                             "Your move: type the row, then the column.",
                             "Row 0: ",
                             "Row 1: ",
                             "Row 2: ",
                             "You: X at row ",
                             result_said(*outcome),
                             "Tarviq Morrowfen (Computer Science)",
                             "Thank you for playing! Press a key.",
                             "The credits are in the file " + file + ".",
                         }));
    EXPECT_EQ(speech().said().find("Please again"), std::string::npos) << speech().said();
    EXPECT_EQ(own_lines(game().errors()), "");
    EXPECT_EQ(game().output(), "") << "--speak alone prints nothing";
}

// A voice that takes its time: every sentence of the match is said to its end (none cut
// by the result, which waits its turn), Alt+Down reads the board as Scroll Lock does,
// and once the program has ended nothing more is said.
class SpeakingSlowly : public Speaking {
protected:
    bool slow_voice() const override { return true; }
};

TEST_F(SpeakingSlowly, NothingIsCutAndNothingIsSaidAfterTheEnd)
{
    ASSERT_TRUE(reach_title());
    game().keys({"space"});
    ASSERT_TRUE(speech().await("start Your move: type the row, then the column.")) << speech().said();
    game().keys({"alt+Down"});
    ASSERT_TRUE(speech().await("start  Row 2: ")) << speech().said();

    MatchPlayer player(game());
    const auto outcome = player.play(first_empty_cell);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(speech().await(result_said(*outcome))) << speech().said();
    ASSERT_TRUE(speech().await("start Press a key for the credits.")) << speech().said();
    // Every sentence up to here was said to its end.
    std::ifstream in(speech().said_file());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    for (std::size_t n = 0; n + 1 < lines.size(); ++n)
        if (lines[n].starts_with("start ")) {
            EXPECT_EQ(lines[n + 1], "end") << lines[n] << " was cut; all: " << speech().said();
        }

    game().keys({"space"});
    ASSERT_TRUE(speech().await("start Tarviq Morrowfen")) << speech().said();
    game().keys({"space"});
    const auto code = game().process().wait_for(30s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();
    // The key dropped the rest of the credits; where the file went was heard out.
    const std::string at_end = speech().said();
    EXPECT_TRUE(
        at_end.ends_with("The credits are in the file " + (game().drive_e() / "TicTacToe.txt").string() + ". end"))
        << at_end;
    EXPECT_EQ(at_end.find("start Thank you for playing!"), std::string::npos) << at_end;
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(speech().said(), at_end) << "said after the program ended";
}

// The player's rate and voice, from the command line, reach speech-dispatcher.
class SpeakingAtARate : public Speaking {
protected:
    bool telling_voice() const override { return true; }
    std::vector<std::string> game_arguments() const override
    {
        return {"--speak", "--speech-rate", "-35", "--speech-voice", "other"};
    }
};

TEST_F(SpeakingAtARate, SpeaksAtTheRateAndInTheVoiceAskedFor)
{
    ASSERT_TRUE(reach_title());
    ASSERT_TRUE(speech().await("Press a key.")) << speech().said();
    EXPECT_EQ(speech().said().rfind("-35 other: Tic Tac Toe.", 0), 0u) << speech().said();
    EXPECT_EQ(own_lines(game().errors()), "");
}

// No speech-dispatcher to reach, and none to start: one line says so, and the game
// plays a whole run silently.
class SpeakingAlone : public GameTest {
protected:
    std::vector<std::string> game_arguments() const override { return {"--speak"}; }
    GameStart game_start() const override
    {
        GameStart start;
        start.env["SPEECHD_ADDRESS"] = "unix_socket:" + (nobody_.path() / "nobody.sock").string();
        start.env["SPEECHD_CMD"] = "/bin/false";
        // The leak check sees the library's frames only when it unwinds the slow way.
        start.env["LSAN_OPTIONS"] = *sanitizer_environment().at("LSAN_OPTIONS") + ":fast_unwind_on_malloc=0";
        return start;
    }

private:
    TempDir nobody_;
};

TEST_F(SpeakingAlone, SaysSoInOneLineAndPlaysAWholeRun)
{
    const auto code = play_to_the_end();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0) << game().errors();
    EXPECT_EQ(own_lines(game().errors()),
              "tictactoe: no speech: speech-dispatcher cannot be reached; the game plays on silently\n");
    EXPECT_TRUE(fs::is_regular_file(game().drive_e() / "TicTacToe.txt"));
}

// --narrate: the same sentences on standard output, one a line.
class Narrating : public GameTest {
protected:
    std::vector<std::string> game_arguments() const override { return {"--narrate"}; }
};

TEST_F(Narrating, WritesOneSentenceALineOnStandardOutput)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    const auto outcome = player.play(first_empty_cell);
    ASSERT_TRUE(outcome);
    game().keys({"space"});
    ASSERT_TRUE(wait_for_picture("the credits screen", *credits_screen(), kWholeScreen, kCreditsRain));
    game().keys({"space"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();
    const std::string out = game().output();
    EXPECT_EQ(out.rfind("Tic Tac Toe. Press a key.\n"
                        "The board: three rows and three columns, numbered 0, 1 and 2.\n"
                        "You play X against the computer.\n",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find(std::string("\n") + result_said(*outcome)), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("\nThank you for playing! Press a key.\nThe credits are in the file " +
                              (game().drive_e() / "TicTacToe.txt").string() + ".\n"))
        << out;
    EXPECT_EQ(own_lines(game().errors()), "");
}

// --narrate into a pipe whose reader leaves after two lines: the run goes on to its end
// and writes the credits file; one line says the narration stopped.
class NarratingIntoAPipe : public GameTest {
protected:
    GameStart game_start() const override
    {
        GameStart start;
        start.command = {"/bin/bash", "-c", "set -o pipefail; \"$0\" \"$@\" | head -n 2", game_program().string()};
        return start;
    }
    std::vector<std::string> game_arguments() const override { return {"--narrate"}; }
};

TEST_F(NarratingIntoAPipe, AReaderThatLeavesEndsTheNarrationNotTheRun)
{
    const auto code = play_to_the_end();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0) << game().errors();
    EXPECT_EQ(game().output(),
              "Tic Tac Toe. Press a key.\nThe board: three rows and three columns, numbered 0, 1 and 2.\n");
    EXPECT_EQ(own_lines(game().errors()),
              "tictactoe: the narration cannot be written to standard output; it stops here\n");
    EXPECT_TRUE(fs::is_regular_file(game().drive_e() / "TicTacToe.txt"));
}

}  // namespace
}  // namespace e2e
