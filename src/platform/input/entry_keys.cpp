/*
 * Chooses the codes for an entry by the kind of read first; the entry's cell matters only with
 * echo.
 */
#include "platform/input/entry_keys.h"

#include "platform/keyboard/pc_keys.h"

namespace platform {

EntryKeys entry_keys(const Entry& entry, KeyRead read)
{
    if (read == KeyRead::plain)
        return {{pc::kSpace, 0}, 1};
    if (!entry.cell)
        return {};
    const auto digit = [](int n) { return static_cast<std::uint8_t>('0' + n); };
    return {{digit(entry.cell->row), digit(entry.cell->col)}, 2};
}

}  // namespace platform
