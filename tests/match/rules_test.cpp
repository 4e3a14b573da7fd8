// The line check and the computer's moves 2 to 5, on boards set directly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_text.h"
#include "machine_test.h"
#include "match/board.h"
#include "match/computer.h"
#include "platform/graphics.h"

namespace {

// The board before one of the computer's moves 2 to 4 and the cell it takes. The move
// number and who opened follow from the board: the computer is making its move number
// (O's + 1), and the user has made as many moves as there are X's.
struct Move {
    std::string why;
    std::string before;
    int r, c;
};

class Rules : public test_support::MachineTest {
protected:
    std::vector<platform::TextDrawn> drawn;

    void SetUp() override
    {
        start_graphics();
        kernel().on_text = [this](const platform::TextDrawn& t) { drawn.push_back(t); };
        Initialize();
        row = col = p = 0;
        ComputerChance = UserChance = 0;
    }

    void expect_move(const Move& m);
};

// ---- the line check ------------------------------------------------------------------

struct Line {
    const char* name;
    int cells[3][2];
};

const Line kLines[] = {
    {"row 0", {{0, 0}, {0, 1}, {0, 2}}},         {"row 1", {{1, 0}, {1, 1}, {1, 2}}},
    {"row 2", {{2, 0}, {2, 1}, {2, 2}}},         {"column 0", {{0, 0}, {1, 0}, {2, 0}}},
    {"column 1", {{0, 1}, {1, 1}, {2, 1}}},      {"column 2", {{0, 2}, {1, 2}, {2, 2}}},
    {"main diagonal", {{0, 0}, {1, 1}, {2, 2}}}, {"other diagonal", {{0, 2}, {1, 1}, {2, 0}}},
};

TEST_F(Rules, InitializeEmptiesTheBoardAndLeavesBothCountersAtThree)
{
    for (auto& cells : game)
        for (auto& cell : cells)
            cell = 0;
    Initialize();
    EXPECT_EQ(board_text::get(), "---/---/---");
    for (auto& cells : game)
        for (auto cell : cells)
            EXPECT_EQ(cell, 32000);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, 3);
    EXPECT_EQ(CheckGame(), 0);
    EXPECT_EQ(i, 3);
}

TEST_F(Rules, EveryLineOfEitherMarkIsFoundAndNothingChanges)
{
    for (const Line& line : kLines) {
        for (std::int16_t mark : {UserMark, ComputerMark}) {
            Initialize();
            for (const auto& cell : line.cells)
                game[cell[0]][cell[1]] = mark;
            const std::string before = board_text::get();
            EXPECT_EQ(CheckGame(), mark) << line.name << " of " << before;
            EXPECT_EQ(board_text::get(), before) << line.name;
            EXPECT_GE(i, 0);
            EXPECT_LE(i, 2);
        }
    }
}

TEST_F(Rules, BoardsWithoutACompleteLine)
{
    const char* boards[] = {
        "---/---/---",
        "XOX/XOO/OXX",  // full, no line
        "OXO/XXO/XOX",  // full, no line
        "XX-/OO-/---",  // two of a line and an empty cell
        "XXO/OOX/---",  // two of one side and one of the other
        "X-X/-O-/O-O", "XOX/-X-/OXO",
    };
    for (const char* board : boards) {
        board_text::set(board);
        EXPECT_EQ(CheckGame(), 0) << board;
        EXPECT_EQ(i, 3) << board;
        EXPECT_EQ(board_text::get(), board);
    }
}

TEST_F(Rules, TheUsersLineCountsFirstWhenBothSidesOwnOne)
{
    for (const char* board : {"OOO/XXX/---", "XXX/OOO/---", "OX-/OX-/OX-", "XO-/XO-/XO-"}) {
        board_text::set(board);
        EXPECT_EQ(CheckGame(), 1) << board;
    }
}

// ---- the computer's moves 2 to 4 -----------------------------------------------------

std::vector<Move> worked_examples()
{
    return {
        {"row of two X's, third empty: blocked", "X-X/-O-/---", 0, 1},
        {"row of two X's, walk stops at the O: last empty cell", "OXX/---/---", 2, 2},
        {"X's apart: cross around the first, diagonal left open", "O-X/-X-/---", 1, 2},
        {"one O: cross rule around it", "O--/-X-/---", 1, 0},
        {"two O's in a column, third empty: the computer wins", "-O-/-O-/X-X", 2, 1},
        {"O's column blocked: trial taken back, cross around the first X", "XO-/-O-/-X-", 1, 0},
        {"O's apart: cross trial taken back, then last empty cell; diagonal win missed", "XXO/XO-/---", 2, 2},
        {"move 4: lowest row decides, a winning cell is passed over", "OXX/OO-/X--", 2, 1},
    };
}

// Move 2 of a match the computer opened, for each start on the diagonal and every cell
// the X can take.
std::vector<Move> computer_opened_second_moves()
{
    struct Start {
        int o_r, o_c;  // the first O
        int usual_r, usual_c;  // the second O, unless the X stands there
        int other_r, other_c;  // the second O when it does
    };
    const Start starts[] = {
        {0, 0, 1, 0, 0, 1},
        {1, 1, 0, 1, 1, 0},
        {2, 2, 0, 2, 2, 0},
    };
    std::vector<Move> moves;
    for (const Start& s : starts) {
        const std::string with_o = board_text::with("---/---/---", s.o_r, s.o_c, 'O');
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                if (r == s.o_r && c == s.o_c)
                    continue;
                const bool blocked = r == s.usual_r && c == s.usual_c;
                moves.push_back({"computer opened, second O", board_text::with(with_o, r, c, 'X'),
                                 blocked ? s.other_r : s.usual_r, blocked ? s.other_c : s.usual_c});
            }
    }
    return moves;
}

std::vector<Move> outcome_cases()
{
    return {
        // Move 2, user opened.
        {"X's in row 0, third empty", "XX-/-O-/---", 0, 2},
        {"X's in row 2, third empty", "O--/---/-XX", 2, 0},
        {"X's in row 0 around an O", "XOX/---/---", 2, 2},
        {"X's in column 0, third empty", "X--/-O-/X--", 1, 0},
        {"X's in column 2, third empty", "O--/--X/--X", 0, 2},
        {"X's in column 0, third holds the O", "O--/X--/X--", 2, 2},
        {"X's in column 1 around the O: last empty cell", "-X-/-O-/-X-", 2, 2},
        {"X's on the main diagonal: cross cell, threat stays", "X--/-X-/--O", 1, 0},
        {"X's on the other diagonal: cross cell below the first X", "O-X/---/X--", 1, 2},
        {"X's a knight's move apart", "X--/--X/-O-", 1, 0},
        {"X's a knight's move apart, column cell taken: row cell", "-X-/O--/--X", 0, 0},
        {"cross around the first X: its column cell taken, its row cell next", "X--/OX-/---", 0, 1},
        // Move 3.
        {"O's in row 0, third empty: win", "OO-/X--/--X", 0, 2},
        {"O's in row 1, first cell empty: win", "X-X/-OO/-X-", 1, 0},
        {"O's in row 0 blocked: withdrawn, then cross around the first X", "OOX/-X-/---", 1, 2},
        {"O's on the diagonal: cross trial withdrawn, X's in row 2 blocked", "O--/-O-/X-X", 2, 1},
        {"user opened: the third X's threat is not seen", "XO-/-O-/-XX", 1, 0},
        {"user opened: first two X's in a column are blocked", "X-O/-O-/X-X", 1, 0},
        {"user opened: first two X's in a column around an O: last empty cell", "XO-/O--/X-X", 2, 1},
        // Move 4.
        {"move 4, user opened: (0,1) would win, the lowest row decides", "X-X/OOX/XO-", 2, 2},
        {"move 4, user opened: row 2 full, row 1 decides", "OX-/X-O/XOX", 1, 1},
        {"move 4, computer opened: leftmost of the lowest row", "XO-/OX-/-XO", 2, 0},
    };
}

void Rules::expect_move(const Move& m)
{
    SCOPED_TRACE(m.why + ": " + m.before);
    Initialize();
    board_text::set(m.before);
    UserChance = static_cast<std::int16_t>(board_text::count('X'));
    ComputerChance = static_cast<std::int16_t>(board_text::count('O') + 1);
    p = 0;
    drawn.clear();
    Computer();

    EXPECT_EQ(p, 1);
    EXPECT_EQ(row, m.r);
    EXPECT_EQ(col, m.c);
    // Exactly the chosen cell gained an O: a trial that did not win was taken back.
    EXPECT_EQ(board_text::get(), board_text::with(m.before, m.r, m.c, 'O'));
    // Only the final O is drawn, in light cyan, 5 px right of the cell's left line and
    // 5 px above its top line.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "O");
    EXPECT_EQ(drawn[0].x, 275 + 30 * m.c);
    EXPECT_EQ(drawn[0].y, 115 + 30 * m.r);
    EXPECT_EQ(drawn[0].colour, LIGHTCYAN);
    EXPECT_EQ(drawn[0].font, TRIPLEX_SCR_FONT);
    EXPECT_EQ(drawn[0].size, 4);
}

TEST_F(Rules, WorkedExamples)
{
    for (const Move& m : worked_examples())
        expect_move(m);
}

TEST_F(Rules, SecondMoveOfAMatchTheComputerOpened)
{
    for (const Move& m : computer_opened_second_moves())
        expect_move(m);
}

TEST_F(Rules, OutcomesBySituation)
{
    for (const Move& m : outcome_cases())
        expect_move(m);
}

TEST_F(Rules, FifthMoveOnlyHandsTheTurnBack)
{
    board_text::set("OXX/XOO/OX-");
    row = 1;
    col = 2;
    ComputerChance = 5;
    UserChance = 4;
    p = 0;
    Computer();
    EXPECT_EQ(p, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(board_text::get(), "OXX/XOO/OX-");
    EXPECT_TRUE(drawn.empty());
}

}  // namespace
