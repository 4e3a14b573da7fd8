/*
 * Picks the prompt from the key reads: read_ended counts echoed keys, and read_starts chooses by
 * that count, returning a text only when it changed.
 */
#include "platform/machine/read_hint.h"

namespace platform {

namespace {

constexpr int kEnter = 13;

}  // namespace

std::optional<std::string_view> ReadHint::show(std::string_view hint)
{
    if (hint == shown_)
        return std::nullopt;
    shown_ = hint;
    return hint;
}

std::optional<std::string_view> ReadHint::read_starts(bool echo)
{
    if (!echo) {
        digits_ = 0;
        entry_complete_ = false;
        return show(any_key);
    }
    if (digits_ == 0)
        return show(entry_complete_ ? again : move);
    return std::nullopt;
}

void ReadHint::read_ended(bool echo, int code)
{
    if (!echo || code == kEnter)
        return;
    // The second key wraps the count to 0, so an echoed read straight after it gets `again`.
    if (++digits_ == 2) {
        digits_ = 0;
        entry_complete_ = true;
    }
}

}  // namespace platform
