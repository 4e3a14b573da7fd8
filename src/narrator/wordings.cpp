#include "narrator/wordings.h"

#include <algorithm>
#include <iterator>

namespace narrator {

namespace {

// Everything the narrator says. A text drawn in layers or animated (the titles, the
// signature) is said once or not at all; a mark on the board is said as a move.
constexpr Wording kWordings[] = {
    // The title screen.
    {"TIC TAC TOE", "", Tone::silent},
    {"Game", "", Tone::silent},
    {"TARVIQ", "", Tone::silent},
    {"Press any key to continue", "Tic Tac Toe. Press a key."},
    // The board screen and the match.
    {"TIC TAC TOE Game.........", "The board: three rows and three columns, numbered 0, 1 and 2.", Tone::polite, true},
    {"You have to play against computer.", "You play X against the computer."},
    {"Enter 0,1,2 for X and Y co-ordinates: ", "Your move: type the row, then the column."},
    {"Co-ordinates Start from 0", "", Tone::silent},
    {"please again", "Please again: {}"},
    {"<cell-taken>", "row {}, column {} is taken."},
    {"<not-a-digit>", "you typed {} and {}; the row and the column are digits from 0 to 2."},
    {"<typed-row>", "Row {}."},
    {"X", "", Tone::silent},
    {"O", "", Tone::silent},
    {"<user-move>", "You: X at row {}, column {}."},
    {"<computer-move>", "Computer: O at row {}, column {}."},
    // The result, said as soon as the line is on the board: the game's own message
    // comes a second later, and the computer's after three beeps.
    {"<user-wins>", "You win: three Xs on {}.", Tone::urgent},
    {"<computer-wins>", "The computer wins: three Os on {}.", Tone::urgent},
    {"<draw>", "Draw: the board is full and nobody has a line.", Tone::urgent},
    {"<row-line>", "row {}"},
    {"<column-line>", "column {}"},
    {"<falling-diagonal>", "the diagonal from row 0, column 0 to row 2, column 2"},
    {"<rising-diagonal>", "the diagonal from row 2, column 0 to row 0, column 2"},
    {"CONGRATULATION . . .", "", Tone::silent},
    {"YOU Won The Match ! !! !!!", "Press a key for the credits."},
    {"I Won ! !! !!!", "Press a key for the credits."},
    {"DRAW", "Press a key for the credits."},
    // The credits screen: its lines are said as drawn, but for these. It draws them all
    // at once, and they take long to say: what a key does comes first.
    {"<credits>", "The credits. A key ends the game."},
    {"Thank you for playing!", "Thank you for playing! Press a key."},
    {"<credits-file>", "The credits are in the file {}.", Tone::polite, true},
    // The board on demand.
    {"<board-row>", "Row {}: {}, {}, {}."},
    {"<X>", "X"},
    {"<O>", "O"},
    {"<empty>", "empty"},
    {"<no-board>", "There is no board yet."},
    {"<your-turn>", "Your turn: type the row, then the column."},
    {"<computer-turn>", "The computer's turn."},
    {"<match-over>", "The match is over."},
    {"<cell>", "Row {}, column {}: {}."},
    {"<nothing-said>", "Nothing has been said yet."},
    // What was typed, for "please again".
    {"<space>", "space"},
    {"<other-key>", "a key that is not a digit"},
};

}  // namespace

const Wording* wording(std::string_view what)
{
    const auto found =
        std::find_if(std::begin(kWordings), std::end(kWordings), [what](const Wording& w) { return w.what == what; });
    return found == std::end(kWordings) ? nullptr : &*found;
}

std::string fill(std::string_view sentence, std::initializer_list<std::string_view> values)
{
    std::string said;
    auto value = values.begin();
    for (std::size_t pos = 0; pos < sentence.size();) {
        if (sentence.compare(pos, 2, "{}") == 0 && value != values.end()) {
            said += *value++;
            pos += 2;
        } else {
            said += sentence[pos++];
        }
    }
    return said;
}

}  // namespace narrator
