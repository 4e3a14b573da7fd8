// What a whole run says: the program on the headless host, its keys typed ahead or as
// it asks for them, every sentence in order.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine_test.h"
#include "main/tic_tac_toe.h"
#include "match/board.h"
#include "platform/dos/paths.h"
#include "platform/narration.h"
#include "platform/stdlib.h"

namespace {

namespace fs = std::filesystem;
using Sentences = std::vector<std::string>;

// The title ends at once on a key typed ahead, so the board screen and the lot come
// in the first second of the run.
constexpr std::int64_t kLotSecond = 1;

int first_draw(std::int64_t second)
{
    dos::srand(static_cast<unsigned>(second));
    return dos::rand();
}

// A start time at which the lot gives `user_opens` and the computer's first O goes to
// (v, v): it is drawn in the lot's second when the computer opens, else a second later.
std::int64_t start_time(bool user_opens, int v)
{
    const int wait = user_opens ? 1 : 0;
    for (std::int64_t t = 2'000'000'000;; ++t)
        if (first_draw(t) % 2 == (user_opens ? 1 : 0) && first_draw(t + wait) % 3 == v)
            return t - kLotSecond;
}

class Narration : public test_support::MachineTest {
protected:
    fs::path root;
    Sentences said;
    std::vector<bool> urgent;
    std::vector<bool> clears;
    std::vector<std::int64_t> said_at;  // virtual milliseconds
    std::unique_ptr<platform::Narration> narration;

    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / "narrator" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root / "Desktop");
        dos::drives() = {root, root / "Desktop"};
        // The globals as a program starts with them.
        for (auto& line : game)
            for (auto& cell : line)
                cell = 0;
        row = col = p = ComputerChance = UserChance = i = j = 0;
    }

    // The whole program, `keys` typed as the script says, with `at_key_read` called at
    // every key read; returns what was said.
    Sentences run(std::int64_t start, const std::string& keys, const std::function<void()>& at_key_read = {})
    {
        host.set_start_time(start);
        type(keys);
        // Watched before the narrator starts, as a host's own watch is.
        if (at_key_read)
            machine.on_wait = [&at_key_read](platform::WaitKind kind) {
                if (kind == platform::WaitKind::key_read)
                    at_key_read();
            };
        narration = platform::narrate(machine, [this](const platform::Sentence& s) {
            said.push_back(s.text);
            urgent.push_back(s.urgent);
            clears.push_back(s.clears);
            said_at.push_back(elapsed_ms());
        });
        EXPECT_EQ(machine.run(TicTacToe), 0);
        narration->finished("E:");
        return said;
    }
};

const Sentences kBoardScreen = {
    "The board: three rows and three columns, numbered 0, 1 and 2.",
    "You play X against the computer.",
};
const Sentences kCredits = {
    "The credits. A key ends the game.",
    "Tarviq Morrowfen (Computer Science)",
    "ID: QIT-2003-0417",
    "Quillmere Institute of Technology",
    "Q I T",
    "Email # tarviq@example.com",
    "t.morrowfen@example.org",
    "tarviq.games@example.net",
    "Website # www.example.com/tarviq",
    "tarviq.example.org",
    "Mobile: 555-0142",
    "Phone : 555-0187",
    "Keep Friendship with me.",
    "Kind request: please do not copy this program",
    "or pass it off as your own work.",
    "Thank you for playing! Press a key.",
    "The credits are in the file E:.",
};
const char* const kPrompt = "Your move: type the row, then the column.";
const char* const kDraw = "Draw: the board is full and nobody has a line.";
const char* const kNext = "Press a key for the credits.";

struct Match {
    const char* name;
    bool user_opens;
    int first_o;
    const char* moves;  // the user's keys
    Sentences match;  // what is said from the first move to the result
};

std::ostream& operator<<(std::ostream& out, const Match& m) { return out << m.name; }

const Match kMatches[] = {
    {"UserWins",
     true,
     0,
     "1 1 0 2 2 0",
     {kPrompt, "Row 1.", "You: X at row 1, column 1.", "Computer: O at row 0, column 0.", kPrompt, "Row 0.",
      "You: X at row 0, column 2.", "Computer: O at row 1, column 2.", kPrompt, "Row 2.", "You: X at row 2, column 0.",
      "You win: three Xs on the diagonal from row 2, column 0 to row 0, column 2.", kNext}},
    {"ComputerWins",
     false,
     1,
     "0 0 0 2",
     {"Computer: O at row 1, column 1.", kPrompt, "Row 0.", "You: X at row 0, column 0.",
      "Computer: O at row 0, column 1.", kPrompt, "Row 0.", "You: X at row 0, column 2.",
      "Computer: O at row 2, column 1.", "The computer wins: three Os on column 1.", kNext}},
    {"UserOpenedDraw",
     true,
     0,
     "1 1 2 2 0 2 1 0 2 1",
     {kPrompt, "Row 1.", "You: X at row 1, column 1.", "Computer: O at row 0, column 0.",
      kPrompt, "Row 2.", "You: X at row 2, column 2.", "Computer: O at row 0, column 1.",
      kPrompt, "Row 0.", "You: X at row 0, column 2.", "Computer: O at row 1, column 2.",
      kPrompt, "Row 1.", "You: X at row 1, column 0.", "Computer: O at row 2, column 0.",
      kPrompt, "Row 2.", "You: X at row 2, column 1.", kDraw,
      kNext}},
    {"ComputerOpenedDraw",
     false,
     1,
     "0 0 2 1 1 2 0 2",
     {"Computer: O at row 1, column 1.", kPrompt, "Row 0.", "You: X at row 0, column 0.",
      "Computer: O at row 0, column 1.", kPrompt, "Row 2.", "You: X at row 2, column 1.",
      "Computer: O at row 1, column 0.", kPrompt, "Row 1.", "You: X at row 1, column 2.",
      "Computer: O at row 2, column 0.", kPrompt, "Row 0.", "You: X at row 0, column 2.", kDraw, kNext}},
};

Sentences whole_run(const Sentences& match)
{
    Sentences all{"Tic Tac Toe. Press a key."};
    all.insert(all.end(), kBoardScreen.begin(), kBoardScreen.end());
    all.insert(all.end(), match.begin(), match.end());
    all.insert(all.end(), kCredits.begin(), kCredits.end());
    return all;
}

class Matches : public Narration, public ::testing::WithParamInterface<Match> {};

TEST_P(Matches, SayEveryPhaseAndEveryMoveInOrder)
{
    const Match& m = GetParam();
    EXPECT_EQ(run(start_time(m.user_opens, m.first_o), std::string("space ") + m.moves + " k q"), whole_run(m.match));
    // The result alone is urgent; what follows a key that ended a screen drops what is
    // left of that screen.
    const auto is_result = [](const std::string& s) {
        return s.starts_with("You win: ") || s.starts_with("The computer wins: ") || s.starts_with("Draw: ");
    };
    for (std::size_t n = 0; n < said.size(); ++n) {
        EXPECT_EQ(urgent[n], is_result(said[n])) << said[n];
        EXPECT_EQ(clears[n], said[n].starts_with("The board: ") || said[n].starts_with("The credits are in the file"))
            << said[n];
    }
}

// The result comes when its line is on the board, before the game's second of pause and
// the computer's beeps; the game's own message, a second later, says what to press.
TEST_P(Matches, SayTheResultAtOnceAndBeforeTheBeeps)
{
    const Match& m = GetParam();
    run(start_time(m.user_opens, m.first_o), std::string("space ") + m.moves + " k q");
    const auto last_move = std::find_if(said.rbegin(), said.rend(), [](const std::string& s) {
        return s.starts_with("You: ") || s.starts_with("Computer: ");
    });
    ASSERT_NE(last_move, said.rend());
    const auto move = static_cast<std::size_t>(said.rend() - last_move - 1);
    ASSERT_LT(move + 2, said.size());
    EXPECT_EQ(said[move + 1], m.match[m.match.size() - 2]);
    EXPECT_EQ(said_at[move + 1], said_at[move]) << "the result comes with the move that made it";
    EXPECT_EQ(said[move + 2], kNext);
    EXPECT_GE(said_at[move + 2], said_at[move] + 1000) << "the game's message comes after its pause";
    if (!tones().empty()) {
        EXPECT_LT(said_at[move + 1], tones().front().at / 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Narrator, Matches, ::testing::ValuesIn(kMatches),
                         [](const auto& info) { return std::string(info.param.name); });

// The moves typed one by one as the game asks for them, seconds apart, rather than all
// ahead: the same sentences. (Only where the computer opens: its first O is drawn at
// the lot, so its moves do not depend on when the keys come.)
class LateKeys : public Matches {};

TEST_P(LateKeys, SayTheSameAsKeysTypedAhead)
{
    const Match& m = GetParam();
    std::string keys = "space";
    std::int64_t at = 3000;
    for (const char* key = m.moves; *key; ++key)
        if (*key != ' ')
            keys += " @" + std::to_string(at += 7000) + " " + *key;
    keys += " @" + std::to_string(at + 20000) + " k @" + std::to_string(at + 30000) + " q";
    EXPECT_EQ(run(start_time(m.user_opens, m.first_o), keys), whole_run(m.match));
}

INSTANTIATE_TEST_SUITE_P(Narrator, LateKeys, ::testing::Values(kMatches[1], kMatches[3]),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    const char* keys;  // a refused entry, then one taken
    const char* said;
};

const Refusal kRefusals[] = {
    {"OutOfTheBoard", "5 5 2 2", "Please again: you typed 5 and 5; the row and the column are digits from 0 to 2."},
    {"Letters", "a b 2 2", "Please again: you typed a and b; the row and the column are digits from 0 to 2."},
    {"Space", "space 1 2 2", "Please again: you typed space and 1; the row and the column are digits from 0 to 2."},
    {"Escape", "esc 0 2 2",
     "Please again: you typed a key that is not a digit and 0; the row and the column are digits from 0 to 2."},
    {"RowOnTheBoardColumnNot", "1 3 2 2",
     "Please again: you typed 1 and 3; the row and the column are digits from 0 to 2."},
    {"TakenCell", "1 1 2 2", "Please again: row 1, column 1 is taken."},
};

class Refusals : public Narration, public ::testing::WithParamInterface<Refusal> {};

// The computer opens in the middle, so (1, 1) is taken.
TEST_P(Refusals, SayWhatWasTypedThenTheMove)
{
    const Refusal& r = GetParam();
    run(start_time(false, 1), std::string("space ") + r.keys + " 0 0 0 2 k q");
    // The first key of each entry is echoed as the row.
    const std::string first(r.keys, std::string_view(r.keys).find(' '));
    const std::string echo = first == "space" ? "Row space."
        : first == "esc"                      ? "Row a key that is not a digit."
                                              : "Row " + first + ".";
    const Sentences expected = {"Computer: O at row 1, column 1.", kPrompt, echo, r.said, "Row 2.",
                                "You: X at row 2, column 2."};
    ASSERT_GE(said.size(), 9u);
    EXPECT_EQ(Sentences(said.begin() + 3, said.begin() + 9), expected);
}

INSTANTIATE_TEST_SUITE_P(Narrator, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The same refusal twice running is said twice: the player typed twice.
TEST_F(Narration, SaysARefusalEachTimeItComes)
{
    run(start_time(false, 1), "space 5 5 5 5 2 2 0 0 0 2 k q");
    ASSERT_GE(said.size(), 11u);
    const std::string refused = "Please again: you typed 5 and 5; the row and the column are digits from 0 to 2.";
    EXPECT_EQ(Sentences(said.begin() + 5, said.begin() + 11),
              (Sentences{"Row 5.", refused, "Row 5.", refused, "Row 2.", "You: X at row 2, column 2."}));
}

// The board on demand, at every key read of a run the computer wins: the title, each
// digit of the moves, the result, the credits.
TEST_F(Narration, ReadsTheBoardRowByRowAndWhoseTurn)
{
    Sentences boards;
    run(start_time(false, 1), "space 0 0 0 2 k q", [&] {
        narration->read_board();
        boards.push_back(said.back());
    });
    const Sentences expected = {
        "There is no board yet.",
        "Row 0: empty, empty, empty. Row 1: empty, O, empty. Row 2: empty, empty, empty. "
        "Your turn: type the row, then the column.",
        "Row 0: empty, empty, empty. Row 1: empty, O, empty. Row 2: empty, empty, empty. "
        "Your turn: type the row, then the column.",
        "Row 0: X, O, empty. Row 1: empty, O, empty. Row 2: empty, empty, empty. "
        "Your turn: type the row, then the column.",
        "Row 0: X, O, empty. Row 1: empty, O, empty. Row 2: empty, empty, empty. "
        "Your turn: type the row, then the column.",
        "Row 0: X, O, X. Row 1: empty, O, empty. Row 2: empty, O, empty. The match is over.",
        "Row 0: X, O, X. Row 1: empty, O, empty. Row 2: empty, O, empty. The match is over.",
    };
    EXPECT_EQ(boards, expected);
}

}  // namespace

namespace {

// The keys for playing by ear at the title and at the first move: one cell at a time
// in either direction, round the board, and the last sentence again.
TEST_F(Narration, ReadsOneCellAtATimeAndRepeatsTheLastSentence)
{
    Sentences asked;
    int read = 0;
    run(start_time(false, 1), "space 0 0 0 2 k q", [&] {
        const std::size_t from = said.size();
        if (read == 0) {
            narration->repeat();
            narration->read_cell(1);
        } else if (read == 1) {
            narration->repeat();
            for (const int step : {1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1})
                narration->read_cell(step);
            narration->repeat();
        }
        ++read;
        asked.insert(asked.end(), said.begin() + static_cast<std::ptrdiff_t>(from), said.end());
    });
    const Sentences expected = {
        "Tic Tac Toe. Press a key.", "There is no board yet.",  kPrompt,
        "Row 0, column 0: empty.",   "Row 0, column 1: empty.", "Row 0, column 2: empty.",
        "Row 1, column 0: empty.",   "Row 1, column 1: O.",     "Row 1, column 0: empty.",
        "Row 0, column 2: empty.",   "Row 0, column 1: empty.", "Row 0, column 0: empty.",
        "Row 2, column 2: empty.",   "Row 2, column 1: empty.", "Row 2, column 1: empty.",
    };
    EXPECT_EQ(asked, expected);
}

}  // namespace
