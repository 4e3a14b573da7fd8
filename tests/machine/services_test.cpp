// Graphics start-up and shut-down, the speaker, exit, and the C library's generator and
// calendar clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "machine_test.h"
#include "platform/console.h"
#include "platform/dos/paths.h"
#include "platform/dos/stdio.h"
#include "platform/stdlib.h"
#include "platform/graphics.h"
#include "platform/program.h"

namespace {

using platform::ScreenMode;

// Nothing is started for these tests in advance: one that needs graphics calls initgraph when the
// start itself is under test, or start_graphics when it only needs the result.
class Services : public test_support::MachineTest {};

TEST_F(Services, InitgraphOpensTheDisplayAndNamesVgaInItsHighMode)
{
    // Both variables are passed by address and overwritten: DETECT becomes VGA and the -1 becomes
    // VGAHI, so neither check below can pass on the value that went in.
    std::int16_t driver = DETECT, mode = -1;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_TRUE(host.display_open());
    EXPECT_EQ(machine.mode(), ScreenMode::graphics);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);

    closegraph();
    EXPECT_FALSE(host.display_open());
    EXPECT_EQ(machine.mode(), ScreenMode::text);
}

TEST_F(Services, AFailedStartLeavesTheCodePendingAndStaysInTextMode)
{
    // The int{} casts give the list one element type, which the range-for needs to deduce it.
    // Every pass uses the same machine, so each failed start must leave it fit for the next try.
    for (const int code : {int{grNotDetected}, int{grFileNotFound}, int{grIOerror}, 3}) {
        SCOPED_TRACE(code);
        host.set_display_result(code);
        std::int16_t driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        EXPECT_EQ(driver, code);
        EXPECT_EQ(graphresult(), code);
        EXPECT_EQ(graphresult(), grOk);  // read once, then cleared
        EXPECT_FALSE(host.display_open());
        EXPECT_EQ(machine.mode(), ScreenMode::text);
    }
}

TEST_F(Services, SoundStartsAToneUntilNosoundAndIgnoresEighteenHertzOrLess)
{
    start_graphics();
    sound(1000);
    delay(1000);
    nosound();
    delay(500);
    sound(18);
    sound(0);
    sound(19);
    nosound();
    using T = platform::ToneChange;
    // The two delays put the last calls at 1,000,000 + 500,000 us. sound(18) and sound(0) must
    // leave no entry at all, not even a silence; 19 Hz is the lowest tone recorded, and nosound
    // ends it at the same moment because no delay lies between.
    const std::vector<std::pair<platform::Micros, unsigned>> expected = {
        {0, 1000}, {1'000'000, 0}, {1'500'000, 19}, {1'500'000, 0}};
    std::vector<std::pair<platform::Micros, unsigned>> got;
    for (const T& t : tones())
        got.emplace_back(t.at, t.hz);
    EXPECT_EQ(got, expected);
}

TEST_F(Services, OnlyOneMachineRunsAtATime)
{
    platform::HeadlessHost other;
    EXPECT_THROW(platform::Machine{other}, std::logic_error);
    // The refused constructor must not have displaced the machine already running.
    EXPECT_EQ(&platform::Machine::current(), &machine);
}

TEST(MachineLifetime, EndingTheMachineSilencesTheSpeakerAndClosesTheDisplay)
{
    // The host is declared outside the block so that it outlives the machine and can be asked
    // about its state afterwards. The block calls neither nosound nor closegraph, which leaves
    // both to the machine's destructor.
    platform::HeadlessHost host;
    {
        platform::Machine machine(host);
        std::int16_t driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        sound(1000);
    }
    EXPECT_EQ(host.tone_playing(), 0u);
    EXPECT_FALSE(host.display_open());
    EXPECT_FALSE(platform::Machine::running());
}

TEST_F(Services, ExitEndsTheProgramWithItsStatus)
{
    EXPECT_EQ(machine.run([] { dos::exit(1); }), 1);
    EXPECT_EQ(machine.run([] { dos::exit(0); }), 0);
    EXPECT_EQ(machine.run([] {}), 0);
    EXPECT_EQ(machine.run([] { getch(); }), platform::kOutOfKeysExit);
}

TEST_F(Services, AQuitRequestStillWritesOutTheOpenFiles)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) / "quit_request";
    std::filesystem::create_directories(folder);
    // A file left by an earlier run could otherwise satisfy the check on the content.
    std::filesystem::remove(folder / "Q.TXT");
    const dos::Drives saved = dos::drives();
    // With both entries on the temporary folder, the e: path opened below lands there. The drives
    // are shared state, hence the saved copy put back at the end.
    dos::drives() = {folder, folder};
    // The host ends the run at the key wait (no key will come), with the file open.
    EXPECT_EQ(machine.run([] {
        dos::FILE* file = dos::fopen("e:\\Q.TXT", "w");
        // The program never closes the file, so this text reaches the disk only if ending the run
        // writes it out.
        dos::fputs("kept\n", file);
        getch();
    }),
              platform::kOutOfKeysExit);
    // Binary mode keeps the carriage return visible that the text-mode write put before the
    // newline.
    std::ifstream in(folder / "Q.TXT", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "kept\r\n");
    dos::drives() = saved;
}

TEST_F(Services, RandIsTheClassicGeneratorAndTheSameSeedGivesTheSameValues)
{
    dos::srand(1);
    EXPECT_EQ(dos::rand(), 346);
    EXPECT_EQ(dos::rand(), 130);
    EXPECT_EQ(dos::rand(), 10982);

    std::set<int> firsts;
    for (unsigned seed = 1'000'000'000; seed < 1'000'000'200; ++seed) {
        dos::srand(seed);
        const int first = dos::rand();
        dos::srand(seed);
        EXPECT_EQ(dos::rand(), first);
        for (int k = 0; k < 10; ++k) {
            const int value = dos::rand();
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 32767);
        }
        // The set holds remainders, so a size of 3 means that 0, 1 and 2 each came up as a first
        // draw among the 200 seeds.
        firsts.insert(first % 3);
    }
    EXPECT_EQ(firsts.size(), 3u);  // seeds a second apart give every draw of three
}

TEST_F(Services, TimeIsTheCalendarInWholeSecondsOnTheVirtualClock)
{
    host.set_start_time(1'234'567'890);
    long stored = 0;
    EXPECT_EQ(dos::time(&stored), 1'234'567'890);
    EXPECT_EQ(stored, 1'234'567'890);
    // 999 ms stay within the starting second and one more completes it: the time is cut down to
    // whole seconds, not rounded.
    delay(999);
    EXPECT_EQ(dos::time(nullptr), 1'234'567'890);
    delay(1);
    EXPECT_EQ(dos::time(nullptr), 1'234'567'891);
}

TEST_F(Services, AwaitClockChangeSleepsToTheNextSecondOnlyWhenTheClockHasNotMoved)
{
    delay(250);
    // This reading, taken at 250 ms, is the second the wait must see pass, so it sleeps the
    // remaining 750 ms.
    dos::time(nullptr);
    dos::await_clock_change();
    EXPECT_EQ(elapsed_ms(), 1000);
    EXPECT_EQ(dos::time(nullptr), platform::kDefaultStartTime + 1);

    // From 1000 ms to 2500 ms the calendar moves on from the second read just above, so the wait
    // returns at once.
    delay(1500);  // the second changed meanwhile: no wait
    dos::await_clock_change();
    EXPECT_EQ(elapsed_ms(), 2500);
}

}  // namespace
