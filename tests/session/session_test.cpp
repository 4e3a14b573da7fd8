// One run from its plan: the clock the plan asks for, the narrator's last sentence,
// and the exit code, on the headless host.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/session/exit_codes.h"
#include "platform/session/session.h"

namespace platform {
namespace {

// On the graphics screen, reads two keys, a second apart, then ends as the game does.
void two_keys()
{
    std::int16_t driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    getch();
    delay(1000);
    getch();
}

void nothing_at_all() {}

struct Said {
    std::vector<std::string> sentences;
    Say say()
    {
        return [this](const Sentence& sentence) { sentences.push_back(sentence.text); };
    }
    bool said(const std::string& words) const
    {
        for (const auto& sentence : sentences)
            if (sentence.find(words) != std::string::npos)
                return true;
        return false;
    }
};

TEST(Session, EndsWithTheProgramsCodeOrThePendingSignalsAndSaysOnlyACompletedRun)
{
    struct Case {
        const char* name;
        int signal;  // pending as the program returns; 0: none
        int code;
        bool told_finished;
    };
    const Case cases[] = {
        {"Completed", 0, kCompletedExit, true},
        {"InterruptedAfterItsLastWait", SIGTERM, exit_code_for_signal(SIGTERM), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        Said said;
        RunPlan plan;
        plan.say = said.say();
        plan.credits_place = "the credits place";
        plan.pending_signal = [&c] { return c.signal; };
        Session session(host, plan);
        EXPECT_EQ(session.narration(), nullptr);
        EXPECT_EQ(session.run(nothing_at_all), c.code);
        EXPECT_EQ(said.said("the credits place"), c.told_finished);
        EXPECT_EQ(session.narration(), nullptr);
        EXPECT_FALSE(session.ran_out_at());
    }
}

// The plan's clock decides which keys a read finds and when: the host's own as they
// come, those of a playback at their moments, and a recording keeps each key as it is
// taken, at its moment on the time line.
TEST(Session, TheClockIsThePlansLiveRecordedOrPlayedBack)
{
    // Each run in its own scope: one machine runs at a time.
    {
        HeadlessHost host;
        host.add_keys({{{'a', 0}, 500'000}, {{'b', 0}, 2'000'000}});
        Session session(host, RunPlan{});
        EXPECT_EQ(session.run(two_keys), kCompletedExit);
        EXPECT_EQ(host.now(), 2'000'000);
    }

    std::vector<ScriptedKey> kept;
    {
        HeadlessHost host;
        host.add_keys({{{'a', 0}, 500'000}, {{'b', 0}, 2'000'000}});
        RunPlan recording;
        recording.clock = ClockKind::recording;
        recording.start_time = 42;
        recording.keep = [&kept](const ScriptedKey& key) { kept.push_back(key); };
        Session session(host, recording);
        EXPECT_EQ(session.run(two_keys), kCompletedExit);
    }
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key.ascii, 'a');
    EXPECT_EQ(kept[0].at, 500'000);
    EXPECT_EQ(kept[1].key.ascii, 'b');
    EXPECT_EQ(kept[1].at, 2'000'000);

    // The recording played on a host whose own keys go nowhere: the same run, at its
    // pace; a playback that runs out ends where it ran out.
    RunPlan playback;
    playback.clock = ClockKind::playback;
    playback.playback = kept;
    {
        HeadlessHost host;
        host.add_keys({{{'z', 0}, 0}, {{'z', 0}, 0}, {{'z', 0}, 9'000'000}});
        Session session(host, playback);
        EXPECT_EQ(session.run(two_keys), kCompletedExit);
        EXPECT_EQ(host.now(), 2'000'000);
        EXPECT_FALSE(session.ran_out_at());
    }
    {
        HeadlessHost host;
        host.add_keys({{{'z', 0}, 9'000'000}});
        RunPlan cut = playback;
        cut.playback.pop_back();
        Session session(host, cut);
        EXPECT_EQ(session.run(two_keys), kOutOfKeysExit);
        EXPECT_EQ(session.ran_out_at(), std::optional<Micros>(1'500'000));
    }
}

}  // namespace
}  // namespace platform
