/*
 * Plays a match by reading the screen and typing keys, with marks_ as the test's own copy of the
 * board. await_turn() and move() each wait for a fitting screenshot and pass it to recognise(),
 * which accepts the known board or that board with one more O. A policy picks the user's cell from
 * marks_, so await_turn() must have returned true before each move. When the screen and marks_
 * cannot be reconciled, the test fails and both pictures are kept.
 */
#include "support/match_player.h"

#include <gtest/gtest.h>

#include <vector>

namespace e2e {

namespace {

std::vector<Cell> empty_cells(const Marks& marks)
{
    std::vector<Cell> cells;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (marks[r][c] == 0) {
                cells.emplace_back(r, c);
            }
        }
    }
    return cells;
}

// The three rows, the three columns and the two diagonals.
constexpr std::array<std::array<Cell, 3>, 8> kLines = {{
    {{{0, 0}, {0, 1}, {0, 2}}},
    {{{1, 0}, {1, 1}, {1, 2}}},
    {{{2, 0}, {2, 1}, {2, 2}}},
    {{{0, 0}, {1, 0}, {2, 0}}},
    {{{0, 1}, {1, 1}, {2, 1}}},
    {{{0, 2}, {1, 2}, {2, 2}}},
    {{{0, 0}, {1, 1}, {2, 2}}},
    {{{0, 2}, {1, 1}, {2, 0}}},
}};

// The board is taken by value, so the mark is tried on a copy and the caller's board stays as it
// is.
bool completes_line(Marks marks, Cell cell, int mark)
{
    marks[cell.first][cell.second] = mark;
    for (const auto& line : kLines) {
        bool all = true;
        for (const Cell& c : line) {
            all = all && marks[c.first][c.second] == mark;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool shows_prompt(const Screen& screen) { return screen.count(15, kPromptArea) > 100; }

bool shows_please_again(const Screen& screen) { return screen.count(4, kPleaseAgainArea) > 50; }

std::optional<Outcome> shown_outcome(const Screen& screen)
{
    if (screen.count(14, kResultArea) > 100) {
        return Outcome::user_won;
    }
    // Colour 4 also marks "please again", but that area ends at 327 and this one begins at 345, so
    // neither is taken for the other.
    if (screen.count(4, kResultArea) > 100) {
        return Outcome::computer_won;
    }
    if (screen.count(9, kResultArea) > 50) {
        return Outcome::draw;
    }
    return std::nullopt;
}

std::string describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::user_won: return "the user won";
    case Outcome::computer_won: return "the computer won";
    case Outcome::draw: return "a draw";
    }
    return "?";
}

// The board must have an empty cell, as front() on an empty list is undefined.
Cell first_empty_cell(const Marks& marks) { return empty_cells(marks).front(); }

Cell let_the_computer_win(const Marks& marks)
{
    bool blank = true;
    for (const auto& line : marks) {
        for (const int mark : line) {
            blank = blank && mark == 0;
        }
    }
    if (blank) {
        return {2, 2};  // opening here, every first O the computer may draw leads to its win
    }
    // Never complete a line of X's, never stand in the way of two O's, and keep out of
    // the rows and columns the computer's line rules look along.
    const auto cost = [&](Cell cell) {
        // The lowest cost wins. With O's at (0, 0) and (0, 1) and an X at (2, 2), cell (0, 2)
        // costs 100 for blocking the top row and 10 for each O in it, 120 in all, while (1, 2)
        // costs 0. The weights do not mix: a cell has four others in its row and column, so at
        // most 40, and lies on at most four lines, so at most 400, still below 1000.
        int score = completes_line(marks, cell, 1) ? 1000 : 0;
        for (const auto& line : kLines) {
            int own = 0;
            bool on_it = false;
            for (const Cell& c : line) {
                own += marks[c.first][c.second] == 2;
                on_it = on_it || c == cell;
            }
            if (on_it && own == 2) {
                score += 100;
            }
        }
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (marks[r][c] == 2 && (r == cell.first || c == cell.second)) {
                    score += 10;
                }
            }
        }
        return score;
    };
    const auto cells = empty_cells(marks);
    Cell best = cells.front();
    for (const Cell& cell : cells) {
        // Strictly less, so of equal cells the first in row order is kept and the choice is
        // repeatable.
        if (cost(cell) < cost(best)) {
            best = cell;
        }
    }
    return best;
}

std::vector<Marks> MatchPlayer::next_boards(const Marks& known) const
{
    // The known board comes first, so an unchanged grid is matched before any new O is tried.
    // Seven empty cells give eight boards.
    std::vector<Marks> boards = {known};
    for (const Cell& cell : empty_cells(known)) {
        Marks next = known;
        next[cell.first][cell.second] = 2;
        boards.push_back(next);
    }
    return boards;
}

bool MatchPlayer::recognise(const Screen& screen)
{
    // marks_ changes only on an exact match of the grid area, so after a failure it still holds
    // the last board understood.
    for (const Marks& candidate : next_boards(marks_)) {
        if (screen.differences(*board_screen(candidate), kGridArea).empty()) {
            marks_ = candidate;
            return true;
        }
    }
    game_.keep(screen, "unexplained-board");
    game_.keep(*board_screen(marks_), "known-board");
    ADD_FAILURE() << "the grid shows a board no move explains: "
                  << screen.differences(*board_screen(marks_), kGridArea);
    return false;
}

bool MatchPlayer::await_turn()
{
    const auto shown = game_.wait_for("the user's turn or the end of the match", [](const Screen& s) {
        // The frame tells the board screen from the title, whose flashing signature
        // passes through the prompt's line.
        const bool board_screen = s.colour(25, 200) == 13 && s.colour(615, 200) == 13;
        // The prompt alone is not a turn while "please again" is still shown, and an outcome
        // counts without any prompt.
        return board_screen && ((shows_prompt(s) && !shows_please_again(s)) || shown_outcome(s).has_value());
    });
    // The board is recognised before the outcome is read, so marks() holds the final position when
    // the match is over.
    if (!shown || !recognise(*shown)) {
        return false;
    }
    outcome_ = shown_outcome(*shown);
    // False means either the end of the match or a failure; outcome() is empty in the second case.
    return !outcome_;
}

bool MatchPlayer::move(Cell cell, const std::vector<std::string>& keys)
{
    EXPECT_EQ(marks_[cell.first][cell.second], 0) << "a move to a taken cell";
    if (keys.empty()) {
        // Row first, then column: (1, 2) is typed as 1, 2.
        game_.keys({std::to_string(cell.first), std::to_string(cell.second)});
    } else {
        game_.keys(keys);
    }
    // Taken: the area below the grid is cleared and the X drawn, both at once; the
    // computer may have answered by the time the screen is seen.
    Marks with_x = marks_;
    with_x[cell.first][cell.second] = 1;
    // Drawn once before the wait, since the check below runs for every screenshot.
    std::vector<Frame> boards;
    for (const Marks& board : next_boards(with_x)) {
        boards.push_back(board_screen(board));
    }
    const auto taken = game_.wait_for("the move to be taken", [&](const Screen& s) {
        // The screen from before the keys still shows the prompt, so it is not mistaken for the
        // answer to them.
        if (shows_prompt(s) || shows_please_again(s)) {
            return false;
        }
        for (const Frame& board : boards) {
            if (s.differences(*board, kGridArea).empty()) {
                return true;
            }
        }
        return false;
    });
    if (!taken) {
        ADD_FAILURE() << "the move to (" << cell.first << ", " << cell.second << ") was not taken";
        return false;
    }
    // The X must be in marks_ first, because recognise() can only account for an added O.
    marks_ = with_x;
    return recognise(*taken);
}

std::optional<Outcome> MatchPlayer::play(const Policy& policy)
{
    for (int turn = 0; turn < 9; ++turn) {
        if (!await_turn()) {
            return outcome_;
        }
        if (!move(policy(marks_))) {
            return std::nullopt;
        }
    }
    // After a ninth move the outcome has still to be awaited, as the loop looks for it only at the
    // start of a turn.
    if (!await_turn() && outcome_) {
        return outcome_;
    }
    ADD_FAILURE() << "the match went on past nine turns";
    return std::nullopt;
}

}  // namespace e2e
