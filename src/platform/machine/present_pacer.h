#pragma once

#include <optional>

#include "platform/host.h"

namespace platform {

// When the machine shows a changed screen. A change is shown at once when the last
// showing is at least one display refresh ago, else when that refresh is over, so the
// screen is never shown twice within a refresh nor more than a refresh late. A poll
// that returns at once shows a change only when it has waited unshown for a whole
// refresh since it was first seen: a program that only polls is still shown, but the
// half-drawn screen between a poll and the drawing after it is not.
class PresentPacer {
public:
    explicit PresentPacer(Micros refresh) : refresh_(refresh) {}

    void set_refresh(Micros refresh) { refresh_ = refresh; }
    Micros refresh() const { return refresh_; }

    // The screen was seen changed at `now`; only the first sighting since the last
    // showing counts.
    void changed(Micros now);
    bool pending() const { return seen_.has_value(); }

    // The moment the pending change may be shown; nothing when none is pending.
    std::optional<Micros> due() const;
    bool is_due(Micros now) const;
    // At a poll: the pending change has waited a whole refresh unshown.
    bool is_overdue(Micros now) const;
    // The display's next refresh after the last showing: nothing drawn before it can
    // be shown sooner. Nothing before the first showing.
    std::optional<Micros> next_refresh() const;

    void shown(Micros now);
    void forget() { last_shown_.reset(), seen_.reset(); }  // the display was opened afresh

private:
    Micros refresh_;
    std::optional<Micros> last_shown_;
    std::optional<Micros> seen_;  // when the pending change was first seen
};

}  // namespace platform
