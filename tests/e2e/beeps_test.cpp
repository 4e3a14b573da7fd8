#include <thread>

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

    // The message comes after the beeps; the sound file is complete once the speaker
    // has closed its device, a few seconds into the silence.
    const auto file = game().audio_file();
    std::uintmax_t size = 0;
    for (int settled = 0; settled < 10;) {
        std::this_thread::sleep_for(500ms);
        const std::uintmax_t now = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
        settled = now == size ? settled + 1 : 0;
        size = now;
    }
    const auto bursts = find_bursts(read_samples(file), 48000);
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
