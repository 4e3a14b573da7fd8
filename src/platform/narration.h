#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Machine;

// One sentence of the narrator, for a player who plays by ear. None interrupts another:
// an urgent one (the result of the match) is only put where it is heard first (a page's
// assertive region). One that `clears` comes after a key that ended a screen: what is
// still waiting to be said of that screen is no longer true, and is dropped.
struct Sentence {
    std::string text;
    bool urgent = false;
    bool clears = false;
};
using Say = std::function<void(const Sentence&)>;

// What a player asks of the narrator, or of its voices, with a key the game never sees
// (each host says which): the whole board, the cell before or after the last one asked
// about, the last sentence again, or silence.
enum class ByEarKey { none, board, cell_before, cell_after, repeat, stop };

// The narrator of a run: it watches the machine from above the game (it reads the
// game's board) and says what the game shows, through `say`. A host hands it the
// moments only the host sees.
class Narration {
public:
    virtual ~Narration() = default;

    // The whole board row by row, and whose turn it is: the player asked for it with a
    // key the game never sees.
    virtual void read_board() = 0;
    // One cell and what is in it: the next one after the last asked about (`step` 1) or
    // the one before (-1), row by row, from row 0, column 0.
    virtual void read_cell(int step) = 0;
    // The last sentence said, again.
    virtual void repeat() = 0;
    // The run is over and the credits file was written to `place`, as the player
    // would name it.
    virtual void finished(const std::string& place) = 0;
    // The board's nine cells, row after row: 'X', 'O', or '-' for an empty cell (all
    // '-' before the match sets the board up).
    virtual std::string cells() const = 0;
};

// Starts narrating the run of `machine`, until the result is destroyed (before the
// machine). Defined above the game, in the narrator that every executable links, as
// run() is defined by the host library each links.
std::unique_ptr<Narration> narrate(Machine& machine, Say say);

}  // namespace platform
