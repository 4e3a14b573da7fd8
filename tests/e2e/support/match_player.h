#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "support/game.h"
#include "support/reference.h"

namespace e2e {

using Cell = std::pair<int, int>;  // row, column

// The areas of the board screen a turn uses.
inline constexpr Area kGridArea{240, 95, 420, 229};  // the grid and its marks, above the prompt
inline constexpr Area kPromptArea{180, 250, 483, 257};  // "Enter 0,1,2 for X and Y co-ordinates: "
inline constexpr Area kPleaseAgainArea{270, 320, 365, 327};  // "please again"
inline constexpr Area kResultArea{150, 345, 600, 430};  // the line of the match's outcome
inline constexpr Area kTurnArea{130, 230, 500, 430};  // what a turn clears below the grid

bool shows_prompt(const Screen& screen);
bool shows_please_again(const Screen& screen);

enum class Outcome { user_won, computer_won, draw };
std::optional<Outcome> shown_outcome(const Screen& screen);
std::string describe(Outcome outcome);

// A way of choosing the user's move on a board.
using Policy = std::function<Cell(const Marks&)>;
Cell first_empty_cell(const Marks& marks);
// Moves that leave the computer its win: found for its fixed rules by trying every
// opening and every first O it may draw.
Cell let_the_computer_win(const Marks& marks);

// Plays the match in the real window with real keys, keeping the board in step with
// what the screen shows: each O the computer draws is recognised by comparing the
// grid with the game's own drawing of each board it could be.
class MatchPlayer {
public:
    explicit MatchPlayer(Game& game) : game_(game) {}

    // Waits for the user's turn, or for the end of the match; true at the user's turn.
    // Fails the test when the screen shows a board the rules cannot explain.
    bool await_turn();
    const Marks& marks() const { return marks_; }
    std::optional<Outcome> outcome() const { return outcome_; }

    // Types a move to an empty cell (the two digits, or the keys given) and waits until
    // the game has taken it: the X drawn there and the area below the grid cleared.
    bool move(Cell cell, const std::vector<std::string>& keys = {});

    // The whole match: returns how it ended, or nothing when the test failed.
    std::optional<Outcome> play(const Policy& policy);

private:
    bool recognise(const Screen& screen);
    // The boards the grid may show next: the one known and, for every empty cell, that
    // with one more O there.
    std::vector<Marks> next_boards(const Marks& known) const;

    Game& game_;
    Marks marks_{};
    std::optional<Outcome> outcome_;
};

}  // namespace e2e
