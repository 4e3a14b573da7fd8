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
    {"TIC TAC TOE Game.........", "The board: three rows and three columns, numbered 0, 1 and 2."},
    {"You have to play against computer.", "You play X against the computer."},
    {"Enter 0,1,2 for X and Y co-ordinates: ", "Your move: type the row, then the column."},
    {"Co-ordinates Start from 0", "", Tone::silent},
    {"please again", "Please again: you typed {} and {}."},
    {"X", "", Tone::silent},
    {"O", "", Tone::silent},
    {"<user-move>", "You: X at row {}, column {}."},
    {"<computer-move>", "Computer: O at row {}, column {}."},
    {"CONGRATULATION . . .", "", Tone::silent},
    {"YOU Won The Match ! !! !!!", "You win.", Tone::urgent},
    {"I Won ! !! !!!", "The computer wins.", Tone::urgent},
    {"DRAW", "Draw.", Tone::urgent},
    // The credits screen: its lines are said as drawn, but for these.
    {"Thank you for playing!", "Thank you for playing! Press a key."},
    {"<credits-file>", "The credits are in the file {}."},
    // The board on demand.
    {"<board-row>", "Row {}: {}, {}, {}."},
    {"<X>", "X"},
    {"<O>", "O"},
    {"<empty>", "empty"},
    {"<no-board>", "There is no board yet."},
    {"<your-turn>", "Your turn: type the row, then the column."},
    {"<computer-turn>", "The computer's turn."},
    {"<match-over>", "The match is over."},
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
