// Every match there is: for each opener and each cell the computer's first O can take,
// every sequence of the user's legal moves, played through PlayGame on a headless
// machine. The user's keys are typed when the prompt appears; the clock is set so that
// the lot and the first O come out as wanted.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board_text.h"
#include "match/board.h"
#include "match/computer.h"
#include "match/play_game.h"
#include "match_machine.h"
#include "platform/program.h"

namespace {

using match_test::find_second;
using match_test::MatchMachine;

enum class Opener { user, computer };

struct Start {
    Opener opener;
    int r, c;  // the computer's first O
};

std::string describe(const Start& s)
{
    return std::string(s.opener == Opener::user ? "UserOpens" : "ComputerOpens") + "_FirstO_" + std::to_string(s.r) +
        "_" + std::to_string(s.c);
}

std::ostream& operator<<(std::ostream& out, const Start& s) { return out << describe(s); }

// Whether `mark` owns one of the eight lines: worked out here, not by CheckGame, so the
// two can be held against each other.
bool owns_line(const std::string& board, char mark)
{
    static constexpr int lines[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                                        {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};
    auto at = [&](int cell) { return board[static_cast<std::size_t>(cell / 3 * 4 + cell % 3)]; };
    for (const auto& line : lines)
        if (at(line[0]) == mark && at(line[1]) == mark && at(line[2]) == mark)
            return true;
    return false;
}

char cell_of(const std::string& board, int r, int c) { return board[static_cast<std::size_t>(r * 4 + c)]; }

// The cells where two boards differ.
std::vector<std::array<int, 2>> changed_cells(const std::string& a, const std::string& b)
{
    std::vector<std::array<int, 2>> cells;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (cell_of(a, r, c) != cell_of(b, r, c))
                cells.push_back({r, c});
    return cells;
}

class Exhaustive : public ::testing::TestWithParam<Start> {
protected:
    MatchMachine m;

    // One match.
    std::vector<int> choices;  // at each user turn: which of the empty cells, in row-major order
    std::vector<int> options;  // at each user turn: how many there were to choose from
    std::size_t user_turn = 0;
    std::string before;  // the board after the last mark drawn
    int marks_drawn = 0;
    int line_after_turn = 0;  // the turn after which a side first owned a line
    char line_owner = 0;
    int announced = -1;  // 1 user's win, 2 computer's win, 0 draw
    std::vector<std::string> faults;

    // All matches.
    long matches = 0;
    long user_moves = 0;
    long computer_moves = 0;
    std::array<long, 3> outcomes{};

    void fault(const std::string& what)
    {
        std::ostringstream text;
        text << what << " (board " << board_text::get() << ", user moves so far:";
        for (std::size_t k = 0; k < user_turn && k < choices.size(); ++k)
            text << ' ' << choices[k];
        text << ")";
        faults.push_back(text.str());
    }

    void SetUp() override
    {
        m.host.keep_presented_frames(false);  // the test looks at the kernel's own frame
        m.machine.kernel().on_text = [this](const platform::TextDrawn& t) { on_text(t.text); };
    }

    void on_text(const std::string& text)
    {
        if (text == "Co-ordinates Start from 0")
            user_types_a_move();
        else if (text == "X")
            mark_drawn('X');
        else if (text == "O")
            mark_drawn('O');
        else if (text == "please again")
            fault("a legal move was refused");
        else if (text == "CONGRATULATION . . .")
            announce(1);
        else if (text == "I Won ! !! !!!")
            announce(2);
        else if (text == "DRAW")
            announce(0);
    }

    void user_types_a_move()
    {
        const std::string now = board_text::get();
        if (now != before)
            fault("the board changed with no mark drawn");
        std::vector<std::array<int, 2>> empty;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The user's first X, in a match the user opens, keeps off the cell that
                // the clock has been set to give the first O.
                const bool saved_for_o =
                    GetParam().opener == Opener::user && UserChance == 1 && r == GetParam().r && c == GetParam().c;
                if (cell_of(now, r, c) == '-' && !saved_for_o)
                    empty.push_back({r, c});
            }
        if (user_turn == choices.size())
            choices.push_back(0);
        if (user_turn == options.size())
            options.push_back(static_cast<int>(empty.size()));
        const auto [r, c] = empty.at(static_cast<std::size_t>(choices[user_turn]));
        ++user_turn;
        m.press('0' + r);
        m.press('0' + c);
    }

    void mark_drawn(char mark)
    {
        const std::string now = board_text::get();
        const auto changed = changed_cells(before, now);
        if (changed.size() != 1 || changed[0][0] != row || changed[0][1] != col)
            fault(std::string("the ") + mark + " did not change exactly its own cell");
        else if (cell_of(before, row, col) != '-' || cell_of(now, row, col) != mark)
            fault(std::string("the ") + mark + " went into a cell that was not empty");

        if (mark == 'O') {
            ++computer_moves;
            if (ComputerChance < 1 || ComputerChance > 4)
                fault("an O drawn on move " + std::to_string(ComputerChance));
            if (ComputerChance == 1 && (row != GetParam().r || col != GetParam().c))
                fault("the first O is not where the clock puts it");
            if (ComputerChance == 3 && !owns_line(now, 'O'))
                check_move_three_fell_back(before, now);
        } else {
            ++user_moves;
        }

        ++marks_drawn;
        before = now;
        if (line_after_turn == 0 && (owns_line(now, 'X') || owns_line(now, 'O'))) {
            line_after_turn = UserChance + ComputerChance;
            line_owner = owns_line(now, 'X') ? 'X' : 'O';
        }
    }

    // A move-3 O that wins nothing must be the cell the user's X's give: the computer's
    // trial was taken back. That cell is what move 2 of a match the user opened would
    // choose on the board as it was before the move.
    void check_move_three_fell_back(const std::string& board_before, const std::string& board_after)
    {
        const std::int16_t saved[] = {row, col, i, j, UserChance};
        board_text::set(board_before);
        UserChance = 2;
        Chaal23(2);
        const int want_r = row, want_c = col;
        board_text::set(board_after);
        row = saved[0];
        col = saved[1];
        i = saved[2];
        j = saved[3];
        UserChance = saved[4];
        if (want_r != row || want_c != col)
            fault("a move-3 trial that does not win stayed on the board");
    }

    void announce(int outcome)
    {
        if (announced != -1)
            fault("a second result message");
        announced = outcome;
        m.press(' ');
    }

    // Sets the clock so that the lot gives `opener` and the first O lands on (r, c).
    void set_clock(const Start& s)
    {
        const int lot = s.opener == Opener::user ? 1 : 0;
        // The computer draws its first O in the lot's second when it opens, else one
        // second later, after the user's move and the pause.
        const int wait = s.opener == Opener::user ? 1 : 0;
        const std::int64_t from = m.calendar() + 10;
        const std::int64_t lot_second = find_second(from, [&](std::int64_t t) {
            const int column_second = s.r == s.c ? 0 : 1;
            return MatchMachine::first_draw(t) % 2 == lot && MatchMachine::first_draw(t + wait) % 3 == s.r &&
                MatchMachine::first_draw(t + wait + column_second) % 3 == s.c;
        });
        m.set_calendar(lot_second);
        // Off the diagonal, the second turns over between the row draw and the column
        // draw: the lot is the first reading of the calendar, the column draw the third.
        m.host.turn_second_before_reading(s.r != s.c ? 3 : 0);
    }

    void play_one()
    {
        MatchMachine::new_match();
        user_turn = 0;
        before = board_text::get();
        marks_drawn = 0;
        line_after_turn = 0;
        line_owner = 0;
        announced = -1;
        set_clock(GetParam());
        try {
            PlayGame();
        } catch (const platform::ProgramExit&) {
            fault("the match waited for a key that never came");
            return;
        }
        ++matches;
        if (!m.machine.keyboard().empty())
            fault("keys left over after the match");

        const std::string final_board = board_text::get();
        const int turns = UserChance + ComputerChance;
        const bool silent_fifth = ComputerChance == 5;
        if (marks_drawn + (silent_fifth ? 1 : 0) != turns)
            fault("turns and marks drawn disagree");
        if (final_board != before)
            fault("the board changed after the last mark");
        const int result = CheckGame();
        if (announced != result)
            fault("announced " + std::to_string(announced) + " but the board gives " + std::to_string(result));
        if (line_after_turn != 0) {
            if (turns != line_after_turn)
                fault("the match went on after a line was complete");
            if (result != (line_owner == 'X' ? 1 : 2))
                fault("the wrong side was named the winner");
        } else {
            if (turns != 9)
                fault("a draw after " + std::to_string(turns) + " turns");
            const int empty = board_text::count('-');
            if (empty != (GetParam().opener == Opener::user ? 0 : 1))
                fault("a draw with " + std::to_string(empty) + " empty cells");
        }
        if (announced >= 0 && announced <= 2)
            ++outcomes[static_cast<std::size_t>(announced)];
    }

    // The next sequence of user moves in depth-first order; false after the last.
    bool next_sequence()
    {
        choices.resize(user_turn);
        options.resize(user_turn);
        while (!choices.empty()) {
            if (choices.back() + 1 < options.back()) {
                ++choices.back();
                return true;
            }
            choices.pop_back();
            options.pop_back();
        }
        return false;
    }
};

TEST_P(Exhaustive, EveryUserSequenceEndsAsItsBoardSays)
{
    do {
        play_one();
        if (!faults.empty())
            break;
    } while (next_sequence());

    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    EXPECT_GT(matches, 0);
    std::cout << describe(GetParam()) << ": " << matches << " matches, " << user_moves << " user moves, "
              << computer_moves << " O's drawn; user won " << outcomes[1] << ", computer won " << outcomes[2]
              << ", drawn " << outcomes[0] << "\n";
    RecordProperty("matches", static_cast<int>(matches));
}

std::vector<Start> all_starts()
{
    std::vector<Start> starts;
    for (Opener opener : {Opener::user, Opener::computer})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                starts.push_back({opener, r, c});
    return starts;
}

INSTANTIATE_TEST_SUITE_P(AllStarts, Exhaustive, ::testing::ValuesIn(all_starts()),
                         [](const ::testing::TestParamInfo<Start>& info) { return describe(info.param); });

}  // namespace
