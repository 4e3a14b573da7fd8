// delay on the virtual clock and against absolute deadlines, and what the wait points
// present.

#include <gtest/gtest.h>

#include <vector>

#include "machine_test.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace {

using platform::Micros;

class Timer : public test_support::MachineTest {
protected:
    void SetUp() override { start_graphics(); }
};

TEST_F(Timer, DelaysCostExactlyTheirTimeOnTheVirtualClock)
{
    for (int step = 0; step < 816; ++step)
        delay(5);
    EXPECT_EQ(elapsed_ms(), 4080);
    delay(1000);
    delay(500);
    delay(0);
    EXPECT_EQ(elapsed_ms(), 5580);
    delay(65536 + 100);  // the count is an unsigned 16-bit number
    EXPECT_EQ(elapsed_ms(), 5680);
}

// A host that wakes a little late from every sleep, as real ones do.
class LateHost : public platform::HeadlessHost {
public:
    Micros oversleep = 300;
    void wait(Micros deadline, platform::Wake wake, platform::KeySink& keys) override
    {
        const bool sleeps = deadline > now();
        HeadlessHost::wait(deadline, wake, keys);
        if (sleeps)
            advance(oversleep);
    }
};

TEST(Pacing, OversleepsAreTakenOffTheNextDelayButDrawingTimeIsNot)
{
    LateHost host;
    platform::Machine machine(host);

    for (int step = 0; step < 816; ++step)
        delay(5);
    // 816 oversleeps would be 245 ms; only the last one is left over.
    EXPECT_GE(host.now(), 4'080'000);
    EXPECT_LE(host.now(), 4'080'000 + 300);

    const Micros start = host.now();
    for (int step = 0; step < 100; ++step) {
        host.advance(1000);  // drawing that takes 1 ms
        delay(5);
    }
    EXPECT_GE(host.now() - start, 600'000);
    EXPECT_LE(host.now() - start, 600'000 + 300);
}

TEST(Pacing, ALongGapBetweenDelaysStartsAFreshPace)
{
    LateHost host;
    host.oversleep = 50'000;  // a sluggish host: 50 ms late
    platform::Machine machine(host);

    delay(100);
    EXPECT_EQ(host.now(), 150'000);
    delay(100);  // follows at once: the 50 ms are taken off
    EXPECT_EQ(host.now(), 250'000);
    host.advance(2'000'000);  // two seconds elsewhere
    const Micros start = host.now();
    delay(100);  // nothing is taken off a delay after a long gap
    EXPECT_EQ(host.now() - start, 150'000);
}

TEST_F(Timer, AWaitPointPresentsOnlyAChangedFrameAndAKeyReadPresentsAtOnce)
{
    host.keep_presented_frames(true);
    type("@3600000 k");
    delay(5);
    const auto after_start = host.presents();  // initgraph cleared the screen
    EXPECT_EQ(after_start, 1u);
    delay(5);
    kbhit();
    EXPECT_EQ(host.presents(), after_start);

    putpixel(10, 10, WHITE);
    delay(5);  // within a refresh of the last showing: shown when the refresh is over
    EXPECT_EQ(host.presents(), after_start);
    delay(10);
    ASSERT_EQ(host.presents(), after_start + 1);
    EXPECT_EQ(host.last_present_at(), platform::kCommonRefresh);
    EXPECT_EQ(host.presented()->at(10, 10), WHITE);

    putpixel(11, 10, RED);
    const Micros drawn = host.now();
    getch();  // within a refresh again, and shown at once
    EXPECT_EQ(host.presents(), after_start + 2);
    EXPECT_EQ(host.last_present_at(), drawn);
    EXPECT_EQ(host.presented()->at(11, 10), RED);
}

// A poll that returns at once does not show what was drawn just before it; a program
// that draws and polls without ever waiting is still shown, once a refresh.
TEST_F(Timer, APollShowsTheScreenOnlyWhenAChangeHasWaitedARefresh)
{
    type("@3600000 k");
    delay(20);  // shown at its start; a refresh has passed by its end
    putpixel(10, 10, WHITE);
    kbhit();
    EXPECT_EQ(host.presents(), 1u) << "shown at the poll right after the drawing";

    std::vector<Micros> shown;
    for (int step = 0; step < 1000; ++step) {
        putpixel(step % 640, 20, step % 15 + 1);
        host.advance(1000);  // a millisecond of drawing
        kbhit();
        if (host.last_present_at() != (shown.empty() ? 0 : shown.back()))
            shown.push_back(host.last_present_at());
    }
    ASSERT_GE(shown.size(), 50u) << "a program that only polls is shown";
    for (std::size_t n = 1; n < shown.size(); ++n)
        EXPECT_GE(shown[n] - shown[n - 1], platform::kCommonRefresh) << "two showings within a refresh";
    EXPECT_LE(shown.size(), 60u);
}

TEST_F(Timer, KeysTypedDuringADelayWaitInTheBufferWithoutEndingIt)
{
    type("@20 a");
    delay(100);
    EXPECT_EQ(elapsed_ms(), 100);
    EXPECT_NE(kbhit(), 0);
}

TEST_F(Timer, TheObserverSeesEveryWaitPointBeforeItSleeps)
{
    std::vector<std::pair<platform::WaitKind, std::int64_t>> seen;
    machine.on_wait = [&](platform::WaitKind kind) { seen.emplace_back(kind, elapsed_ms()); };
    type("@50 a");
    delay(30);
    kbhit();
    getch();
    using K = platform::WaitKind;
    const std::vector<std::pair<K, std::int64_t>> expected = {{K::delay, 0}, {K::key_poll, 30}, {K::key_read, 30}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
