#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Machine;

// One sentence of the narrator, for a player who plays by ear. An urgent one (the
// result of the match) may interrupt what is still being said.
struct Sentence {
    std::string text;
    bool urgent = false;
};
using Say = std::function<void(const Sentence&)>;

// The narrator of a run: it watches the machine from above the game (it reads the
// game's board) and says what the game shows, through `say`. A host hands it the
// moments only the host sees.
class Narration {
public:
    virtual ~Narration() = default;

    // The whole board row by row, and whose turn it is: the player asked for it with a
    // key the game never sees.
    virtual void read_board() = 0;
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
