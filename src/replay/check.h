#pragma once

#include <ostream>
#include <string>

namespace replay {

// tictactoe-replay --check: whether a recording (a key file, or a run text or a link
// holding one) is well formed, what kind and version it is, its keys, and how long the
// run it holds lasts, found by playing it headless. One line on `out` and 0 when it is
// well formed; one line on `errors` and 2 when it is not (a run text of a later version
// among them, refused as such). A key file's line ends with its run as a run text.
int check_recording(const std::string& file_or_text, std::ostream& out, std::ostream& errors, void (*program)());

}  // namespace replay
