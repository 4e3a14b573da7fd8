#include "platform/machine/present_pacer.h"

namespace platform {

void PresentPacer::changed(Micros now)
{
    if (!seen_)
        seen_ = now;
}

std::optional<Micros> PresentPacer::due() const
{
    if (!seen_)
        return std::nullopt;
    if (!last_shown_)
        return Micros{0};
    return *last_shown_ + refresh_;
}

bool PresentPacer::is_due(Micros now) const
{
    const auto when = due();
    return when && *when <= now;
}

bool PresentPacer::is_overdue(Micros now) const { return is_due(now) && *seen_ + refresh_ <= now; }

std::optional<Micros> PresentPacer::next_refresh() const
{
    if (!last_shown_)
        return std::nullopt;
    return *last_shown_ + refresh_;
}

void PresentPacer::shown(Micros now)
{
    // A showing a little after the refresh it was due at belongs to that refresh: the
    // next one comes a refresh after it, as a display's do, not a refresh after the
    // late wake-up. Otherwise a host whose timers fire a millisecond or two late would
    // show one refresh in eight or so fewer.
    const auto slot = next_refresh();
    last_shown_ = slot && *slot <= now && now - *slot < refresh_ / 2 ? *slot : now;
    seen_.reset();
}

}  // namespace platform
