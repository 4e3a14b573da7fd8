// The computer's first move and the draws behind it: reseeded from the calendar on
// every call, so every draw within one second is the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board_text.h"
#include "match/board.h"
#include "match/computer.h"
#include "match_machine.h"

namespace {

using match_test::find_second;
using match_test::MatchMachine;

class FirstMove : public ::testing::Test {
protected:
    MatchMachine m;
    std::int64_t start = m.calendar() + 100;

    void SetUp() override { MatchMachine::new_match(); }

    static int draw(std::int64_t second, int n) { return MatchMachine::first_draw(second) % n; }

    // The computer's first move, with the user's X (if any) already on the board.
    void computer_moves_first()
    {
        ComputerChance = 1;
        p = 0;
        m.texts.clear();
        Computer();
    }

    void expect_one_o_at(int r, int c, const std::string& board_before)
    {
        EXPECT_EQ(row, r);
        EXPECT_EQ(col, c);
        EXPECT_EQ(p, 1);
        EXPECT_EQ(board_text::get(), board_text::with(board_before, r, c, 'O'));
        ASSERT_EQ(m.texts.size(), 1u);
        EXPECT_EQ(m.texts[0].text.text, "O");
        EXPECT_EQ(m.texts[0].text.x, 275 + 30 * c);
        EXPECT_EQ(m.texts[0].text.y, 115 + 30 * r);
    }
};

TEST_F(FirstMove, EveryDrawWithinOneSecondIsTheSame)
{
    for (std::int64_t second = start; second < start + 20; ++second) {
        m.set_calendar(second);
        const int two = Random(2), three = Random(3);
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(Random(2), two);
            EXPECT_EQ(Random(3), three);
        }
        EXPECT_EQ(three, draw(second, 3));
        EXPECT_GE(two, 0);
        EXPECT_LT(two, 2);
    }
}

TEST_F(FirstMove, BothValuesOfTheLotAndAllThreeCellValuesComeUp)
{
    int seen_two[2] = {}, seen_three[3] = {};
    for (std::int64_t second = start; second < start + 60; ++second) {
        m.set_calendar(second);
        ++seen_two[Random(2)];
        ++seen_three[Random(3)];
    }
    for (int n : seen_two)
        EXPECT_GT(n, 0);
    for (int n : seen_three)
        EXPECT_GT(n, 0);
}

TEST_F(FirstMove, WithinOneSecondTheOLandsOnTheDiagonal)
{
    for (int v = 0; v < 3; ++v) {
        MatchMachine::new_match();
        m.set_calendar(find_second(start, [&](std::int64_t s) { return draw(s, 3) == v; }));
        computer_moves_first();
        SCOPED_TRACE(v);
        expect_one_o_at(v, v, "---/---/---");
    }
}

TEST_F(FirstMove, ASecondTurningOverBetweenTheDrawsGivesACellOffTheDiagonal)
{
    const std::int64_t second = find_second(start, [&](std::int64_t s) { return draw(s, 3) != draw(s + 1, 3); });
    m.set_calendar(second);
    m.host.turn_second_before_reading(2);
    computer_moves_first();
    expect_one_o_at(draw(second, 3), draw(second + 1, 3), "---/---/---");
}

// The drawn cell holds the X: every attempt gives it again until the second changes.
// The wait lets the clock get there instead of spinning; the O goes to the first cell a
// later second gives that does not hold the X.
TEST_F(FirstMove, TheXOnTheDrawnCellMakesTheMoveWaitForALaterSecond)
{
    const std::int64_t second = find_second(
        start, [&](std::int64_t s) { return draw(s, 3) == draw(s + 1, 3) && draw(s + 2, 3) != draw(s, 3); });
    const int v = draw(second, 3), w = draw(second + 2, 3);
    m.set_calendar(second);
    const std::int64_t began = m.host.now();
    board_text::set(board_text::with("---/---/---", v, v, 'X'));
    computer_moves_first();

    expect_one_o_at(w, w, board_text::with("---/---/---", v, v, 'X'));
    EXPECT_EQ(m.calendar(), second + 2);
    // It waited no longer than it had to: into the first moments of that second.
    EXPECT_LT(m.host.now() - began, 3'000'000);
}

// Off the diagonal, the X's cell came from a change of second between the two draws:
// the next attempt, all in the new second, may give another cell at once.
TEST_F(FirstMove, AnXOffTheDiagonalIsPassedAtOnceInTheNewSecond)
{
    const std::int64_t second = find_second(start, [&](std::int64_t s) { return draw(s, 3) != draw(s + 1, 3); });
    const int a = draw(second, 3), b = draw(second + 1, 3);
    const std::string before = board_text::with("---/---/---", a, b, 'X');
    board_text::set(before);
    m.set_calendar(second);
    m.host.turn_second_before_reading(2);
    computer_moves_first();

    expect_one_o_at(b, b, before);
    EXPECT_EQ(m.calendar(), second + 1);
}

}  // namespace
