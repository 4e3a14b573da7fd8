// The scheduler's key feed: a recording keeps each of the host's keys at the moment of
// the time line its wait hands it over at, whatever kind of wait it came in, and a
// playback hands those keys over there again, the host's own keys unheard but Esc.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_test.h"
#include "platform/console.h"
#include "platform/program.h"
#include "platform/stdlib.h"

namespace {

using platform::Micros;
using platform::ScriptedKey;

std::string moments_of(const std::vector<ScriptedKey>& keys)
{
    std::string text;
    for (const ScriptedKey& key : keys)
        text += std::string(1, static_cast<char>(key.key.ascii)) + "@" + std::to_string(key.at / 1000) + " ";
    return text;
}

class Scheduler : public test_support::MachineTest {
protected:
    void SetUp() override { start_graphics(); }
};

// Each case: the keys typed on the host (the replay's notation), what the program does,
// and the moments the recording keeps.
struct WaitCase {
    const char* name;
    const char* typed;
    void (*program)();
    const char* kept;
};

const WaitCase kWaitCases[] = {
    // A key that comes during a delay is handed over at the delay's end.
    {"DuringADelay", "@130 a", [] { delay(500), getch(); }, "a@500 "},
    // A key that ends a blocking read is kept at the moment it came.
    {"EndingABlockingRead", "@1234 b", [] { delay(200), getch(); }, "b@1234 "},
    // A key that a poll finds is kept at the poll's moment, after the delay before it.
    {"FoundByAPoll", "@40 c", [] { delay(100), kbhit(), getch(); }, "c@100 "},
    // A key that comes while the program waits for the calendar's second to change
    // is kept at the end of that step of the wait.
    {"WhileTheCalendarTurns", "@3 d",
     [] {
         dos::time(nullptr);
         dos::await_clock_change();
         getch();
     },
     "d@10 "},
    // Keys that come in one wait come together, at the first one's moment.
    {"TwoInOneBlockingRead", "@700 e @900 f", [] { delay(1000), getch(), getch(); }, "e@1000 f@1000 "},
};

class SchedulerWaits : public Scheduler, public testing::WithParamInterface<WaitCase> {};

TEST_P(SchedulerWaits, ARecordingKeepsEachKeyWhereAReplayHandsItOver)
{
    const WaitCase& c = GetParam();
    std::vector<ScriptedKey> kept;
    machine.scheduler().record(platform::kDefaultStartTime, [&kept](const ScriptedKey& key) { kept.push_back(key); });
    type(c.typed);
    c.program();
    EXPECT_EQ(moments_of(kept), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Waits, SchedulerWaits, testing::ValuesIn(kWaitCases),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// A playback hands its keys over at their moments; the host's keys go nowhere, its
// Esc ends the run as completed, and a read with no recorded key left ends it as a
// replay that ran out does.
struct PlaybackCase {
    const char* name;
    const char* host_keys;
    std::vector<ScriptedKey> recorded;
    int code;  // -1: the reads all return
    const char* read;
    Micros ends_at;  // on the host's clock
};

const PlaybackCase kPlaybackCases[] = {
    {"OwnKeysAtTheirMoments", "x y", {{{'1', 0}, 300'000}, {{'2', 0}, 800'000}}, -1, "12", 800'000},
    {"EscEndsIt", "@100 esc", {{{'1', 0}, 300'000}, {{'2', 0}, 800'000}}, platform::kCompletedExit, "", 100'000},
    {"RunsOut", "x", {{{'1', 0}, 300'000}}, platform::kOutOfKeysExit, "1", 300'000},
};

class SchedulerPlayback : public Scheduler, public testing::WithParamInterface<PlaybackCase> {};

TEST_P(SchedulerPlayback, HearsOnlyItsOwnKeysAndTheHostsEsc)
{
    const PlaybackCase& c = GetParam();
    machine.scheduler().play(platform::kDefaultStartTime, c.recorded);
    type(c.host_keys);
    // The headless host never runs out of keys of its own while the recording plays.
    host.add_key({'z', 0}, 1'000'000'000'000);
    std::string read;
    int code = -1;
    try {
        read += static_cast<char>(getch());
        read += static_cast<char>(getch());
    } catch (const platform::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(host.now(), c.ends_at);
    EXPECT_EQ(machine.scheduler().ran_out(), c.code == platform::kOutOfKeysExit);
}

INSTANTIATE_TEST_SUITE_P(Keys, SchedulerPlayback, testing::ValuesIn(kPlaybackCases),
                         [](const testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

}  // namespace
