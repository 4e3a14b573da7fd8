#pragma once

#include <cstdint>
#include <vector>

#include "platform/entry.h"

namespace platform {

// The kind of key read that takes an entry: with echo (getche), as the game reads a
// move's row and column, or without (getch, and kbhit's key after it), as it reads
// "any key".
enum class KeyRead { plain, echo };

// The codes an entry types at the read that takes it: a cell its row digit, then its
// column digit, at a read with echo; one Space at any other read. A press that names
// no cell types nothing at a read with echo: the game would take any key there as a
// coordinate, and a near miss must not become half a move.
std::vector<std::uint8_t> entry_keys(const Entry& entry, KeyRead read);

}  // namespace platform
