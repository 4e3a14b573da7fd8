#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
struct EntryKeys {
    std::array<std::uint8_t, 2> codes{};
    std::size_t count = 0;

    const std::uint8_t* begin() const { return codes.data(); }
    const std::uint8_t* end() const { return codes.data() + count; }
};
EntryKeys entry_keys(const Entry& entry, KeyRead read);

// Told the keys each entry typed, in the order the entries came (a recorder keeps them).
class EntryWatch {
public:
    virtual void typed(const EntryKeys& keys) = 0;

protected:
    ~EntryWatch() = default;
};

}  // namespace platform
