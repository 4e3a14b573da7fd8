#include <gtest/gtest.h>

#include "platform/machine/present_pacer.h"

namespace platform {
namespace {

constexpr Micros kRefresh = 16'667;

TEST(PresentPacer, NothingIsDueUntilTheScreenChanges)
{
    PresentPacer pacer(kRefresh);
    EXPECT_FALSE(pacer.due());
    EXPECT_FALSE(pacer.is_due(1'000'000));
    EXPECT_FALSE(pacer.is_overdue(1'000'000));
}

TEST(PresentPacer, TheFirstChangeIsShownAtOnce)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(5);
    EXPECT_TRUE(pacer.is_due(5));
}

TEST(PresentPacer, ShowsAtMostOnceARefresh)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(0);
    pacer.shown(100'000);
    pacer.changed(100'001);
    EXPECT_FALSE(pacer.is_due(100'000 + kRefresh - 1));
    ASSERT_TRUE(pacer.due());
    EXPECT_EQ(*pacer.due(), 100'000 + kRefresh);  // and never later than one refresh
    EXPECT_TRUE(pacer.is_due(100'000 + kRefresh));
}

TEST(PresentPacer, AChangeAfterAQuietSpellIsShownAtOnce)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(0);
    pacer.shown(100'000);
    pacer.changed(500'000);
    EXPECT_TRUE(pacer.is_due(500'000));
}

// A poll shows only a change that has stood unshown for a refresh since it was first
// seen, counted from that sighting, not from the showing before it.
TEST(PresentPacer, APollShowsAChangeOnlyAfterItWaitedARefresh)
{
    struct Case {
        Micros shown, seen, poll;
        bool overdue;
    };
    for (const Case c : {
             Case{0, 100'000, 100'000, false},  // drawn, then polled at once
             Case{0, 100'000, 100'000 + kRefresh - 1, false},
             Case{0, 100'000, 100'000 + kRefresh, true},
             Case{0, 5'000, kRefresh, false},  // a refresh since the showing, not since the change
             Case{0, 5'000, 5'000 + kRefresh, true},
         }) {
        PresentPacer pacer(kRefresh);
        pacer.changed(c.shown);
        pacer.shown(c.shown);
        pacer.changed(c.seen);
        pacer.changed(c.poll);  // seen again: the first sighting counts
        EXPECT_EQ(pacer.is_overdue(c.poll), c.overdue) << "seen " << c.seen << ", polled " << c.poll;
    }
}

// A showing that comes a little after the refresh it was due at (a timer that fires a
// millisecond late) keeps the refreshes where they were; a showing long after starts
// them afresh. Late wake-ups must not stretch every refresh by their lateness.
TEST(PresentPacer, ALateShowingKeepsTheRefreshes)
{
    struct Case {
        Micros shown_at;
        Micros next_due;
    };
    for (const Case c : {
             Case{kRefresh, 2 * kRefresh},  // on time
             Case{kRefresh + 2'000, 2 * kRefresh},  // a timer's lateness
             Case{kRefresh + kRefresh / 2 - 1, 2 * kRefresh},
             Case{kRefresh + kRefresh / 2, 2 * kRefresh + kRefresh / 2},  // a stall: afresh
             Case{500'000, 500'000 + kRefresh},  // after a quiet spell
         }) {
        PresentPacer pacer(kRefresh);
        pacer.changed(0);
        pacer.shown(0);
        pacer.changed(1'000);
        pacer.shown(c.shown_at);
        pacer.changed(c.shown_at + 1);
        ASSERT_TRUE(pacer.due());
        EXPECT_EQ(*pacer.due(), c.next_due) << "shown at " << c.shown_at;
    }
}

TEST(PresentPacer, ShowingEndsThePendingChange)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(0);
    pacer.shown(0);
    EXPECT_FALSE(pacer.pending());
    EXPECT_FALSE(pacer.due());
}

}  // namespace
}  // namespace platform
