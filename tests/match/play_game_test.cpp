// The match loop: the lot, the turns in alternation with their pauses, the line check
// after every turn, the three endings with their texts, beeps and timings, one key.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board_text.h"
#include "machine_test.h"
#include "match/board.h"
#include "match/play_game.h"
#include "match_machine.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace {

using match_test::find_second;
using match_test::MatchMachine;

enum class Opener { user, computer };

using match_test::Drawn;

struct Ending {
    const char* why;
    Opener opener;
    int first_o;  // the first O goes to (first_o, first_o)
    const char* keys;  // the user's moves, typed ahead
    const char* board;  // at the end
    int user_moves, computer_turns;
    const char* message;  // the result text
    int x, y, colour, size;  // x -1: anywhere the word fits
    std::int64_t message_ms;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) { return out << e.why; }

class Match : public test_support::MachineTest {
protected:
    std::vector<Drawn> drawn;

    void SetUp() override
    {
        start_graphics();
        kernel().on_text = [this](const platform::TextDrawn& t) { drawn.push_back({t, elapsed_ms()}); };
        MatchMachine::new_match();
    }

    // Sets the calendar so that the lot gives `opener` and the first O goes to (v, v):
    // the computer draws it in the lot's second when it opens, else a second later
    // (the user's move takes no time with the keys typed ahead, then the pause).
    void set_clock(Opener opener, int v)
    {
        const int lot = opener == Opener::user ? 1 : 0;
        const int wait = opener == Opener::user ? 1 : 0;
        host.set_start_time(find_second(platform::kDefaultStartTime, [&](std::int64_t t) {
            return MatchMachine::first_draw(t) % 2 == lot && MatchMachine::first_draw(t + wait) % 3 == v;
        }));
    }

    void play(const Ending& e, const std::string& last_key)
    {
        set_clock(e.opener, e.first_o);
        type(std::string(e.keys) + " " + last_key);
        PlayGame();
    }

    std::vector<Drawn> marks() const
    {
        std::vector<Drawn> found;
        for (const Drawn& d : drawn)
            if (d.text.text == "X" || d.text.text == "O")
                found.push_back(d);
        return found;
    }

    const Drawn* find(const std::string& text) const
    {
        for (const Drawn& d : drawn)
            if (d.text.text == text)
                return &d;
        return nullptr;
    }
};

const Ending kEndings[] = {
    {"UserWinsOnTheDiagonal", Opener::user, 0, "1 1 0 2 2 0", "O-X/-XO/X--", 3, 2, "CONGRATULATION . . .", 200, 350,
     YELLOW, 1, 5000},
    {"ComputerWinsDownTheMiddle", Opener::computer, 1, "0 0 0 2", "XOX/-O-/-O-", 2, 3, "I Won ! !! !!!", 240, 350, RED,
     3, 9500},
    {"ALineOnTheNinthTurnIsTheUsersWin", Opener::user, 1, "0 0 0 1 2 0 1 2 1 0", "XXO/XOX/XOO", 5, 4,
     "CONGRATULATION . . .", 200, 350, YELLOW, 1, 9000},
    // No style of its own: the last X's.
    {"UserOpenedDrawOnAFullBoard", Opener::user, 0, "1 1 2 2 0 2 1 0 2 1", "OOX/XXO/OXX", 5, 4, "DRAW", -1, 350,
     LIGHTBLUE, 3, 9000},
    // The ninth turn is the computer's fifth, which places nothing; its pause and line
    // check still come before the message.
    {"ComputerOpenedDrawWithOneCellEmpty", Opener::computer, 1, "0 0 2 1 1 2 0 2", "XOX/OOX/OX-", 4, 5, "DRAW", -1, 350,
     LIGHTBLUE, 3, 9000},
};

class Endings : public Match, public ::testing::WithParamInterface<Ending> {};

TEST_P(Endings, TurnsMarksMessageAndTiming)
{
    const Ending& e = GetParam();
    play(e, "space");

    EXPECT_EQ(board_text::get(), e.board);
    EXPECT_EQ(UserChance, e.user_moves);
    EXPECT_EQ(ComputerChance, e.computer_turns);

    // One mark a turn, the opener's first, each turn a second after the one before;
    // the computer's fifth turn draws nothing.
    const auto m = marks();
    const int turns = e.user_moves + e.computer_turns;
    ASSERT_EQ(static_cast<int>(m.size()), turns - (e.computer_turns == 5 ? 1 : 0));
    for (std::size_t k = 0; k < m.size(); ++k) {
        const bool users_turn = (k % 2 == 0) == (e.opener == Opener::user);
        EXPECT_EQ(m[k].text.text, users_turn ? "X" : "O") << "turn " << k + 1;
        EXPECT_EQ(m[k].at_ms, static_cast<std::int64_t>(k) * 1000) << "turn " << k + 1;
    }

    const Drawn* message = find(e.message);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->at_ms, e.message_ms);
    if (e.x >= 0) {
        EXPECT_EQ(message->text.x, e.x);
    }
    EXPECT_EQ(message->text.y, e.y);
    EXPECT_EQ(message->text.colour, e.colour);
    EXPECT_EQ(message->text.font, TRIPLEX_SCR_FONT);
    EXPECT_EQ(message->text.size, e.size);
    if (std::string(e.message) == "CONGRATULATION . . .") {
        const Drawn* second = find("YOU Won The Match ! !! !!!");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->text.x, 200);
        EXPECT_EQ(second->text.y, 380);
        EXPECT_EQ(second->text.colour, YELLOW);
        EXPECT_EQ(second->text.size, 1);
        EXPECT_EQ(&drawn.back(), second);
    } else {
        EXPECT_EQ(&drawn.back(), message);
    }
    if (std::string(e.message) == "DRAW") {
        // The word stands whole on the screen, below the grid.
        EXPECT_GT(count(LIGHTBLUE, 0, 350, 639, 479), 50u);
        EXPECT_EQ(count(LIGHTBLUE, 0, 0, 639, 349), 0u);
        EXPECT_EQ(count(LIGHTBLUE, 0, 350, 0, 479) + count(LIGHTBLUE, 639, 350, 639, 479), 0u);
    }

    // Three beeps, and only when the computer has won.
    std::vector<platform::ToneChange> beeps;
    if (std::string(e.message) == "I Won ! !! !!!")
        beeps = {{5'000'000, 1000}, {6'000'000, 0},    {6'500'000, 1000},
                 {7'500'000, 0},    {8'000'000, 1000}, {9'000'000, 0}};
    ASSERT_EQ(tones().size(), beeps.size());
    for (std::size_t k = 0; k < beeps.size(); ++k) {
        EXPECT_EQ(tones()[k].at, beeps[k].at) << k;
        EXPECT_EQ(tones()[k].hz, beeps[k].hz) << k;
    }

    // The key typed ahead ends the match as soon as the message is out.
    EXPECT_EQ(elapsed_ms(), e.message_ms);
    EXPECT_TRUE(machine.keyboard().empty());
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(CheckGame(),
              std::string(e.message) == "CONGRATULATION . . ." ? 1
                  : std::string(e.message) == "I Won ! !! !!!" ? 2
                                                               : 0);
}

INSTANTIATE_TEST_SUITE_P(Match, Endings, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.why); });

const Ending& kUserWins = kEndings[0];
const Ending& kComputerWins = kEndings[1];

// A key pressed during the beeps waits in the buffer and ends the match the moment
// the message is drawn; without one, the match waits for the key.
TEST_F(Match, AKeyTypedDuringTheBeepsEndsTheMatchAtTheMessage)
{
    play(kComputerWins, "@6200 space");
    EXPECT_EQ(elapsed_ms(), 9500);
}

TEST_F(Match, TheResultWaitsForAKey)
{
    play(kComputerWins, "@20000 space");
    EXPECT_EQ(elapsed_ms(), 20000);
    EXPECT_EQ(find("I Won ! !! !!!")->at_ms, 9500);
}

// An arrow ends the wait with its first code; the second is left for the next reader.
TEST_F(Match, AnExtendedKeyLeavesItsSecondCodeWaiting)
{
    play(kUserWins, "f1");
    EXPECT_EQ(elapsed_ms(), 5000);
    ASSERT_FALSE(machine.keyboard().empty());
    EXPECT_EQ(getch(), 59);
    EXPECT_EQ(elapsed_ms(), 5000);
}

// Keys typed during the computer's turn or the pause are the next entry.
TEST_F(Match, MovesTypedDuringThePausesAreTaken)
{
    set_clock(Opener::user, 0);
    type("1 1 @1500 0 2 @3999 2 @4000 0 @5000 space");
    PlayGame();
    EXPECT_EQ(board_text::get(), "O-X/-XO/X--");
    EXPECT_EQ(elapsed_ms(), 5000);
}

}  // namespace
