/*
 * Checks that the keys of a run are enough to repeat it, in both directions. Recording plays in
 * the window with --record, noting each board it sees, then feeds the keys to the headless replay
 * and compares boards, outcome and credits file. Playback starts the game on a recording written
 * beforehand and takes the headless replay of the same keys as the expected result. Boards travel
 * as nine-character strings, so those read from the log and those seen on the screen compare
 * directly.
 */
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "support/process.h"

namespace e2e {
namespace {

// A board as the replay's log writes it: X, O and - for each cell, row by row.
std::string cells(const Marks& marks)
{
    // An X in the top left corner and an O in the centre give "X---O----". There are no
    // separators, so the length is nine, as replay() expects when it cuts a board out of the log.
    std::string all;
    for (const auto& line : marks)
        for (const int cell : line)
            all += cell == 1 ? 'X' : cell == 2 ? 'O' : '-';
    return all;
}

// tictactoe-replay --keys-file, headless, with drive E: in a folder of its own.
struct Replayed {
    // Also -1 when run_command gives up on a replay that does not end in time.
    int code = -1;
    std::vector<std::string> boards;
    std::optional<Outcome> outcome;
    // The last line other than the exit event, which tells what the replay was doing when it
    // stopped.
    std::string last_event;
    std::string credits;
};

// Runs the replay to its end and picks the facts out of its standard output by plain text search,
// one line at a time. A later outcome line replaces an earlier one, and outcome stays empty if the
// match was not finished.
Replayed replay(const std::filesystem::path& keys, const std::filesystem::path& root)
{
    // Creates root as well, as the parent of Desktop.
    std::filesystem::create_directories(root / "Desktop");
    const auto run =
        run_command({replay_program().string(), "--keys-file", keys.string(), "--root", root.string()}, {});
    Replayed replayed;
    replayed.code = run.code;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The first 9 is the length of the text searched for, the second the number of cells after
        // it.
        if (const auto at = line.find("\"cells\":\""); at != std::string::npos)
            replayed.boards.push_back(line.substr(at + 9, 9));
        if (line.find("\"s\":\"CONGRATULATION") != std::string::npos)
            replayed.outcome = Outcome::user_won;
        if (line.find("\"s\":\"I Won") != std::string::npos)
            replayed.outcome = Outcome::computer_won;
        if (line.find("\"s\":\"DRAW\"") != std::string::npos)
            replayed.outcome = Outcome::draw;
        if (line.find("\"event\":\"exit\"") == std::string::npos)
            replayed.last_event = line;
    }
    // Without the file credits stays empty, which the interrupted run below relies on.
    if (std::filesystem::exists(root / "TicTacToe.txt"))
        replayed.credits = read_file(root / "TicTacToe.txt");
    return replayed;
}

// Whether `seen` comes in `all` in its order, not necessarily one after the other.
bool in_order(const std::vector<std::string>& seen, const std::vector<std::string>& all)
{
    // Walks `all` once and moves on in `seen` at each match: for seen A C and all A B C, `at` goes
    // 1, 1, 2 and reaches the size. An empty `seen` passes, so the tests also compare the last
    // boards.
    std::size_t at = 0;
    for (const auto& board : all)
        if (at < seen.size() && board == seen[at])
            ++at;
    return at == seen.size();
}

std::string joined(const std::vector<std::string>& boards)
{
    std::string all;
    for (const auto& board : boards)
        all += board + " ";
    return all;
}

class Recording : public GameTest {
protected:
    // The game starts with drive_e() as its working directory, so the relative name ends up where
    // recording() looks for it.
    std::vector<std::string> game_arguments() const override { return {"--record", "run.keys"}; }
    std::filesystem::path recording() { return game().drive_e() / "run.keys"; }
    // Beside the game's folder, not in it, so the replay's credits file cannot overwrite the one
    // it is compared with.
    std::filesystem::path replay_root() { return game().drive_e().parent_path() / "replayed"; }

    // Plays the user's turns with `policy` and notes the board at each, until the match
    // ends or `turns` moves are made.
    std::optional<Outcome> play(MatchPlayer& player, std::vector<std::string>& boards, int turns = 9)
    {
        // An empty result covers a failed wait, a failed move and running out of turns, so a
        // caller that needs a finished match must assert on it.
        for (int turn = 0; turn < turns; ++turn) {
            if (!player.await_turn())
                return player.outcome();
            // await_turn() has just brought marks() up to date, so the board noted includes the
            // computer's answer to the previous move.
            boards.push_back(cells(player.marks()));
            if (!player.move(first_empty_cell(player.marks())))
                return std::nullopt;
        }
        return std::nullopt;
    }
};

TEST_F(Recording, AWholeRunPlayedInTheWindowReplaysHeadlessAsTheSameRun)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    std::vector<std::string> boards;
    const auto outcome = play(player, boards);
    ASSERT_TRUE(outcome) << "the match did not end";
    // play() notes boards only at the user's turns, so the final one is added here.
    boards.push_back(cells(player.marks()));

    game().keys({"space"});
    // The second space is typed only once the credits are up, so that it acts on that screen.
    ASSERT_TRUE(wait_for_picture("the credits screen", *credits_screen(), kWholeScreen, kCreditsRain));
    game().keys({"space"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    ASSERT_EQ(*code, 0) << game().errors();

    // Replayed only after the game has ended, when nothing more can be added to the recording.
    const Replayed replayed = replay(recording(), replay_root());
    EXPECT_EQ(replayed.code, 0) << read_file(recording());
    // The log may hold boards the test did not note, so order is checked here and the final board
    // separately.
    EXPECT_TRUE(in_order(boards, replayed.boards))
        << "seen in the window: " << joined(boards) << "\nreplayed: " << joined(replayed.boards);
    ASSERT_FALSE(replayed.boards.empty());
    EXPECT_EQ(replayed.boards.back(), boards.back());
    EXPECT_EQ(replayed.outcome, outcome);
    const std::string credits = read_file(game().drive_e() / "TicTacToe.txt");
    EXPECT_FALSE(credits.empty());
    EXPECT_EQ(replayed.credits, credits) << "the credits file, byte for byte";
}

TEST_F(Recording, ARunEndedBySigtermLeavesItsKeysAndReplaysToTheSamePoint)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    std::vector<std::string> boards;
    // One move each: the match cannot be over.
    ASSERT_FALSE(play(player, boards, 1));
    // Waits for the computer's answer, so that the last board noted is a settled one and can be
    // compared with the last board replayed.
    ASSERT_TRUE(player.await_turn());
    boards.push_back(cells(player.marks()));

    game().process().signal(SIGTERM);
    const auto code = game().process().wait_for(5s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 143) << game().errors();

    const std::string keys = read_file(recording());
    EXPECT_NE(keys.find("# start-time "), std::string::npos) << keys;
    const Replayed replayed = replay(recording(), replay_root());
    EXPECT_EQ(replayed.code, 3) << "the replay waits at the prompt for a key that never comes\n" << keys;
    EXPECT_TRUE(in_order(boards, replayed.boards))
        << "seen in the window: " << joined(boards) << "\nreplayed: " << joined(replayed.boards);
    ASSERT_FALSE(replayed.boards.empty());
    EXPECT_EQ(replayed.boards.back(), boards.back());
    EXPECT_NE(replayed.last_event.find("\"event\":\"key-wait\""), std::string::npos) << replayed.last_event;
    EXPECT_FALSE(replayed.outcome);
    EXPECT_EQ(replayed.credits, "");
}

// A recording written beforehand: the title left at once, the user's first move in the
// centre, the second in the top left corner.
constexpr const char* kPlayed =
    "# start-time 1000000000\n"
    "@3000 space\n@4500 1\n@4700 1\n@8000 0\n@8200 0\n";

// The reverse of cells(): character 5 goes to row 1, column 2. The string must have at least nine
// characters.
Marks marks_of(const std::string& cells)
{
    Marks marks{};
    for (std::size_t n = 0; n < 9; ++n)
        marks[n / 3][n % 3] = cells[n] == 'X' ? 1 : cells[n] == 'O' ? 2 : 0;
    return marks;
}

class Playback : public GameTest {
protected:
    // The constructor runs before SetUp and the test body, so a game started in either finds the
    // recording. The temporary stream is closed at the end of its statement, which leaves the file
    // complete.
    Playback()
    {
        std::filesystem::create_directories(recording().parent_path());
        std::ofstream(recording()) << kPlayed;
    }
    // Named after the running test, so the constructor and game_arguments() agree on the path and
    // the two tests do not share a file.
    static std::filesystem::path recording()
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::path(testing::TempDir()) / "e2e-playback" / (std::string(test->name()) + ".keys");
    }
    std::vector<std::string> game_arguments() const override { return {"--playback", recording().string()}; }
};

TEST_F(Playback, TheWindowShowsTheRecordedRunAndTheKeysTypedGoNowhere)
{
    // The headless run supplies the board to expect in the window, so the computer's move need not
    // be known beforehand.
    const Replayed replayed = replay(recording(), game().drive_e().parent_path() / "replayed");
    ASSERT_EQ(replayed.code, 3);
    ASSERT_FALSE(replayed.boards.empty());
    ASSERT_NE(replayed.boards.back().find('O'), std::string::npos) << "the computer moved";

    ASSERT_TRUE(reach_title());
    game().keys({"0", "2", "space"});  // typed, not played: the board stays as recorded
    ASSERT_TRUE(wait_for_picture("the recorded board", *board_screen(marks_of(replayed.boards.back())), kGridArea));
    game().keys({"2", "2"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the playback did not end at the end of its recording";
    EXPECT_EQ(*code, 3) << game().errors();
    EXPECT_NE(game().errors().find("the recording ends here"), std::string::npos) << game().errors();
    EXPECT_FALSE(std::filesystem::exists(game().drive_e() / "TicTacToe.txt"));
}

TEST_F(Playback, EscEndsItAtOnce)
{
    ASSERT_TRUE(reach_title());
    const auto asked = std::chrono::steady_clock::now();
    game().keys({"Escape"});
    const auto code = game().process().wait_for(5s);
    ASSERT_TRUE(code) << "the playback did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    // Code 0 tells an ending by Escape from a recording that ran out, which gives 3.
    EXPECT_EQ(*code, 0) << game().errors();
    EXPECT_FALSE(std::filesystem::exists(game().drive_e() / "TicTacToe.txt"));
}

}  // namespace
}  // namespace e2e
