// delay on the virtual clock and against absolute deadlines, and what the wait points
// present.

#include <gtest/gtest.h>

#include <algorithm>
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
    void poll_events(Micros deadline, platform::Wake wake, platform::KeySink& keys) override
    {
        const bool sleeps = deadline > now();
        HeadlessHost::poll_events(deadline, wake, keys);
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

// A host on a real clock, as far as the machine can tell: a short delay may sleep on to
// the display's next refresh. It wakes a little late, counts its sleeps and keeps
// what each showing showed: the number of steps drawn so far.
class RefreshHost : public LateHost {
public:
    RefreshHost() { oversleep = 80; }
    bool wakes_at_refresh() const override { return true; }
    void poll_events(Micros deadline, platform::Wake wake, platform::KeySink& keys) override
    {
        sleeps += deadline > now() ? 1 : 0;
        LateHost::poll_events(deadline, wake, keys);
    }
    void present(const platform::Framebuffer& frame, const platform::FrameChanges& changes) override
    {
        LateHost::present(frame, changes);
        shown.push_back({now(), static_cast<int>(std::count(frame.pixels.begin(), frame.pixels.end(), WHITE))});
    }
    struct Showing {
        Micros at;
        int steps;
    };
    std::vector<Showing> shown;
    int sleeps = 0;
};

// An animation of 5 ms steps, each step one more white pixel.
void animate(int steps, int first = 0)
{
    for (int step = first; step < first + steps; ++step) {
        putpixel(step % 640, step / 640, WHITE);
        delay(5);
    }
}

TEST(RefreshPacing, ShortDelaysWakeOnceARefreshAndKeepThePace)
{
    RefreshHost host;
    platform::Machine machine(host);
    ASSERT_EQ(machine.open_graphics(""), 0);

    animate(816);
    // The cycle lasts its 4.08 s, give or take the refresh its last step may sleep on to.
    EXPECT_GE(host.now(), 4'080'000);
    EXPECT_LE(host.now(), 4'080'000 + platform::kCommonRefresh + host.oversleep);
    // 816 steps wake 245 times (once a refresh), not 816.
    EXPECT_LE(host.sleeps, 4'080'000 / platform::kCommonRefresh + 2);
    EXPECT_GE(host.sleeps, 4'080'000 / (platform::kCommonRefresh + host.oversleep) - 2);
}

// Each showing is the screen of a run on time at that moment: the steps whose delays
// began by then, caught up with the clock, and never the screen the program had when
// it woke, behind.
TEST(RefreshPacing, EachShowingIsTheScreenOfARunOnTime)
{
    RefreshHost host;
    platform::Machine machine(host);
    ASSERT_EQ(machine.open_graphics(""), 0);

    animate(816);
    ASSERT_GE(host.shown.size(), 200u);
    for (std::size_t n = 1; n < host.shown.size(); ++n) {
        const auto [at, steps] = host.shown[n];
        // On time, step k is drawn at 5k ms and on the screen until 5(k + 1) ms.
        EXPECT_EQ(steps, at / 5'000 + 1) << "showing " << n << " at " << at << " us";
        EXPECT_GE(at - host.shown[n - 1].at, platform::kCommonRefresh) << "two showings within a refresh";
    }
}

// A beep's delay is never slept past, nor shortened by the time owed: the beep lasts
// exactly its length, and the delays after it make up the lag.
TEST(RefreshPacing, ABeepLastsItsLengthAndThePaceIsKept)
{
    for (const unsigned beep_ms : {1u, 5u, 100u}) {
        RefreshHost host;
        host.oversleep = 0;
        platform::Machine machine(host);
        ASSERT_EQ(machine.open_graphics(""), 0);

        animate(11);  // the last step sleeps on to the refresh: the program is behind
        sound(1000);
        delay(beep_ms);
        nosound();
        animate(40, 11);
        ASSERT_EQ(host.tones().size(), 2u);
        EXPECT_EQ(host.tones()[1].at - host.tones()[0].at, Micros{beep_ms} * 1000) << beep_ms << " ms beep";
        EXPECT_GE(host.now(), (51 * 5 + beep_ms) * Micros{1000}) << beep_ms << " ms beep";
        EXPECT_LE(host.now(), (51 * 5 + beep_ms) * Micros{1000} + platform::kCommonRefresh) << beep_ms << " ms beep";
    }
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
