#pragma once

#include <optional>

#include "platform/host.h"

namespace platform::sdl {

// When to show a changed screen: at once when the last showing is at least one display
// refresh ago (or when asked to), else at the end of that refresh, so that the window
// is never more than a refresh behind and never shown twice within one.
class PresentPacer {
public:
    explicit PresentPacer(Micros refresh) : refresh_(refresh) {}

    void set_refresh(Micros refresh) { refresh_ = refresh; }
    void changed(bool at_once)
    {
        pending_ = true;
        at_once_ = at_once_ || at_once;
    }

    // The moment the pending change should be shown; nothing when none is pending.
    std::optional<Micros> due() const;
    bool is_due(Micros now) const;
    void shown(Micros now);

private:
    Micros refresh_;
    std::optional<Micros> last_shown_;
    bool pending_ = false;
    bool at_once_ = false;
};

}  // namespace platform::sdl
