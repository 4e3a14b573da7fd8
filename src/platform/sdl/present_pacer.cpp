/*
 * Works out when a pending change may be shown from the last showing and the refresh length.
 */
#include "platform/sdl/present_pacer.h"

namespace platform::sdl {

std::optional<Micros> PresentPacer::due() const
{
    if (!pending_) {
        return std::nullopt;
    }
    if (at_once_ || !last_shown_) {
        // Zero is not after any non-negative clock reading, so is_due holds immediately.
        return Micros{0};
    }
    return *last_shown_ + refresh_;
}

bool PresentPacer::is_due(Micros now) const
{
    const auto when = due();
    return when && *when <= now;
}

void PresentPacer::shown(Micros now)
{
    last_shown_ = now;
    pending_ = false;
    at_once_ = false;
}

}  // namespace platform::sdl
