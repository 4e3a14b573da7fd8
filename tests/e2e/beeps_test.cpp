#include "e2e.h"
#include "support/audio.h"

namespace e2e {
namespace {

class Beeps : public GameTest {};

// The speaker goes to a file at the disk driver's rate: its clock runs a few per cent
// off the wall clock, so the lengths are allowed that much and more.
TEST_F(Beeps, AMatchTheComputerWinsSoundsThreeSecondLongBeepsHalfASecondApart)
{
    ASSERT_TRUE(reach_board());
    MatchPlayer player(game());
    const auto outcome = player.play(let_the_computer_win);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(*outcome, Outcome::computer_won) << "the match ended with " << describe(*outcome);

    // The message comes after the beeps. Two keys end the result and the credits
    // screen; the sound file is complete once the game has ended.
    game().keys({"space", "space"});
    const auto code = game().process().wait_for(20s);
    ASSERT_TRUE(code) << "the game did not end";
    EXPECT_EQ(*code, 0) << game().errors();
    const auto bursts = find_bursts(read_samples(game().audio_file()), 48000);
    ASSERT_EQ(bursts.size(), 3u);
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        EXPECT_NEAR(bursts[k].hz, 1000.0, 10.0) << "beep " << k;
        EXPECT_NEAR(bursts[k].length, 1.0, 0.1) << "beep " << k;
        if (k > 0) {
            const double gap = bursts[k].start - (bursts[k - 1].start + bursts[k - 1].length);
            EXPECT_NEAR(gap, 0.5, 0.1) << "before beep " << k;
        }
    }
}

}  // namespace
}  // namespace e2e
