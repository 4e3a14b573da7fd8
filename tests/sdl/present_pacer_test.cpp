/*
 * Steps a pacer through changes and showings at made-up microsecond times, so no clock or window
 * is involved. A change makes a picture due, and showing it settles that and records the time the
 * next one is measured from. An urgent change skips that spacing.
 */
#include <gtest/gtest.h>

#include "platform/sdl/present_pacer.h"

namespace platform::sdl {
namespace {

constexpr Micros kRefresh = 16'667;

TEST(PresentPacer, NothingIsDueUntilTheScreenChanges)
{
    PresentPacer pacer(kRefresh);
    EXPECT_FALSE(pacer.due());
    EXPECT_FALSE(pacer.is_due(1'000'000));
}

TEST(PresentPacer, TheFirstChangeIsShownAtOnce)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(false);
    EXPECT_TRUE(pacer.is_due(5));
}

TEST(PresentPacer, ShowsAtMostOnceARefresh)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(false);
    pacer.shown(100'000);
    pacer.changed(false);
    // Shown at 100000 with a refresh of 16667, the next picture is due at 116667, so 116666 is one
    // microsecond early.
    EXPECT_FALSE(pacer.is_due(100'000 + kRefresh - 1));
    ASSERT_TRUE(pacer.due());
    EXPECT_EQ(*pacer.due(), 100'000 + kRefresh);  // and never later than one refresh
    EXPECT_TRUE(pacer.is_due(100'000 + kRefresh));
}

TEST(PresentPacer, AChangeAfterAQuietSpellIsShownAtOnce)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(false);
    pacer.shown(100'000);
    pacer.changed(false);
    EXPECT_TRUE(pacer.is_due(500'000));
}

TEST(PresentPacer, ABlockingKeyReadShowsAtOnceEvenWithinARefresh)
{
    PresentPacer pacer(kRefresh);
    pacer.changed(false);
    pacer.shown(100'000);
    pacer.changed(true);
    EXPECT_TRUE(pacer.is_due(100'001));
    pacer.shown(100'001);
    // Showing the picture used up the pending change, so nothing is due.
    EXPECT_FALSE(pacer.due());
    pacer.changed(false);  // the urgency does not linger
    EXPECT_FALSE(pacer.is_due(100'002));
}

}  // namespace
}  // namespace platform::sdl
