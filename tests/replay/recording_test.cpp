// A run recorded as it goes is the same run when replayed from its keys: the same
// screens, texts, boards, beeps, credits file and exit code, even when the machine it
// was recorded on kept its own time (late wake-ups, time spent drawing).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "main/tic_tac_toe.h"
#include "match/board.h"
#include "platform/machine/machine.h"
#include "platform/dos/paths.h"
#include "platform/dos/stdio.h"
#include "platform/keyboard/key_file.h"
#include "platform/keyboard/key_script.h"
#include "replay/event_log.h"
#include "replay/recorder.h"

namespace {

namespace fs = std::filesystem;
using platform::Micros;
using platform::ScriptedKey;

constexpr std::int64_t kStart = 1'766'563'200;

// A host that keeps time as a real one does: every wait wakes `late` after it should,
// and every text drawn takes `drawing`.
class SlowHost final : public replay::ReplayHost {
public:
    SlowHost(replay::EventLog& log, Micros late) : ReplayHost(log), late_(late) {}
    void poll_events(Micros deadline, platform::Wake wake, platform::KeySink& keys) override
    {
        ReplayHost::poll_events(deadline, wake, keys);
        advance(late_);
    }

private:
    Micros late_;
};

struct Timing {
    const char* name;
    Micros late = 0;
    Micros drawing = 0;
};

enum class Keys { scripted, recorded, played_back };

struct Outcome {
    int code = -1;
    std::vector<std::string> events;  // the replay tool's JSON lines
    std::string credits;
    std::vector<ScriptedKey> recorded;
    bool ran_out = false;
};

// A folder of this test's own: ctest runs the tests of this file side by side.
fs::path scratch()
{
    return fs::path(::testing::TempDir()) / "recording_test" /
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

std::string slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The whole program on a headless host, with `keys` typed on the host's clock, or
// recorded, or played back from `keys` with the host's own keys `typed` alongside.
Outcome run_game(Keys how, const std::vector<ScriptedKey>& keys, const Timing& timing = {},
                 const std::vector<ScriptedKey>& typed = {})
{
    // The program's globals and streams as a fresh process has them.
    for (auto& cells : game)
        for (auto& cell : cells)
            cell = 0;
    row = col = p = 0;
    ComputerChance = UserChance = 0;
    i = j = 0;
    dos::reset_streams();

    const fs::path root = scratch() / "drive-e";
    fs::remove_all(root);
    fs::create_directories(root / "Desktop");
    dos::drives() = {root, root / "Desktop"};

    std::ostringstream out;
    replay::EventLog log(out);
    SlowHost host(log, timing.late);
    host.set_start_time(kStart);
    host.keep_presented_frames(false);
    Outcome run;
    {
        platform::Machine machine(host);
        replay::Options options;
        replay::Recorder recorder(options, host, machine, log);
        if (timing.drawing != 0) {
            auto logged = machine.kernel().on_text;
            machine.kernel().on_text = [&host, logged, d = timing.drawing](const platform::TextDrawn& drawn) {
                logged(drawn);
                host.advance(d);
            };
        }
        switch (how) {
        case Keys::scripted: host.add_keys(keys); break;
        case Keys::recorded:
            host.add_keys(keys);
            machine.scheduler().record(kStart, [&run](const ScriptedKey& key) { run.recorded.push_back(key); });
            break;
        case Keys::played_back: {
            host.add_keys(typed);
            // The host never runs out of keys of its own while the recording plays.
            host.add_key({'z', 0}, 1'000'000'000'000);
            machine.scheduler().play(kStart, keys);
            break;
        }
        }
        run.code = machine.run(TicTacToe);
        run.ran_out = machine.scheduler().ran_out();
    }
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        run.events.push_back(line);
    run.credits = slurp(root / "TicTacToe.txt");
    return run;
}

// The events without their moments, for runs whose clocks differ.
std::vector<std::string> untimed(const std::vector<std::string>& events)
{
    std::vector<std::string> all;
    for (const auto& event : events)
        all.push_back(event.substr(event.find(",\"event\"")));
    return all;
}

// Where two accounts of a run part, or nothing when they do not.
std::string parting(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t n = 0; n < std::max(a.size(), b.size()); ++n) {
        const std::string left = n < a.size() ? a[n] : "(the end)";
        const std::string right = n < b.size() ? b[n] : "(the end)";
        if (left != right)
            return "event " + std::to_string(n) + ": " + left + " | " + right;
    }
    return "";
}

struct Script {
    const char* name;
    const char* keys;
};

const Script kScripts[] = {
    {"a whole run the user wins", "@4000 space 1 1 0 2 2 0 @12000 space @20000 space"},
    {"the title left mid-sweep, moves typed during the pauses",
     "@3123 space @4100 1 1 @5050 0 0 @5100 2 2 @7300 0 2 @9000 1 0 @9500 2 0 @20000 space @26000 space"},
    {"keys the game has no use for", "@1500 #0:16 f1 up #200 @2600 space @3000 9 9 1 1 @6000 enter 0 0 @30000 x y"},
    {"more keys than the buffer holds", "@1500 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 @9000 0 0 2 2"},
    {"the title left at another second", "@5400 space 0 0 @9000 1 1 @12000 2 2 @15000 0 2 @18000 2 0"},
};

const Timing kTimings[] = {
    {"on time"},
    {"late wake-ups", 700, 0},
    {"slow drawing", 300, 250},
};

TEST(Recording, ARecordedRunReplaysAsTheSameRun)
{
    for (const Script& script : kScripts) {
        for (const Timing& timing : kTimings) {
            SCOPED_TRACE(std::string(script.name) + ", " + timing.name);
            const Outcome live = run_game(Keys::recorded, platform::parse_key_script(script.keys), timing);
            ASSERT_FALSE(live.recorded.empty());

            // Through the file, as tictactoe --record writes it and the replay reads it.
            const fs::path file = scratch() / "run.keys";
            {
                platform::KeyFileWriter writer(file, kStart);
                for (const auto& key : live.recorded)
                    writer.write(key);
                writer.keep();
            }
            const platform::KeyFile read = platform::read_key_file(file);
            ASSERT_EQ(read.start_time, kStart);
            const Outcome replayed = run_game(Keys::scripted, read.keys);

            EXPECT_EQ(replayed.code, live.code);
            EXPECT_EQ(replayed.credits, live.credits);
            EXPECT_GT(live.events.size(), 20u);
            if (timing.late == 0 && timing.drawing == 0)
                EXPECT_EQ(parting(replayed.events, live.events), "");
            else
                EXPECT_EQ(parting(untimed(replayed.events), untimed(live.events)), "");
        }
    }
}

TEST(Recording, EachKeyIsKeptAtTheEndOfTheWaitThatTookItAndAgainSoWhenReplayed)
{
    // On a machine without time of its own: every key the run took is kept in the order
    // typed, no earlier than typed and no later than the end of the longest wait (the
    // 1000 ms pause after a move). Recording the replay of a recording gives it again.
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        const auto typed = platform::parse_key_script(script.keys);
        const Outcome live = run_game(Keys::recorded, typed);
        ASSERT_LE(live.recorded.size(), typed.size());
        EXPECT_GE(live.recorded.size() + 2, typed.size()) << "the run took nearly all";
        for (std::size_t n = 0; n < live.recorded.size(); ++n) {
            EXPECT_EQ(platform::key_token(live.recorded[n].key), platform::key_token(typed[n].key)) << n;
            EXPECT_GE(live.recorded[n].at, typed[n].at) << n;
            EXPECT_LE(live.recorded[n].at, typed[n].at + 1'000'000) << n;
        }
        const Outcome again = run_game(Keys::recorded, live.recorded);
        ASSERT_EQ(again.recorded.size(), live.recorded.size());
        for (std::size_t n = 0; n < live.recorded.size(); ++n) {
            EXPECT_EQ(again.recorded[n].at, live.recorded[n].at) << n;
            EXPECT_EQ(platform::key_token(again.recorded[n].key), platform::key_token(live.recorded[n].key)) << n;
        }
    }
}

TEST(Playback, APlayedBackRunIsTheRecordedRunWhateverIsTyped)
{
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        const auto keys = platform::parse_key_script(script.keys);
        const Outcome replayed = run_game(Keys::scripted, keys);
        const Outcome played =
            run_game(Keys::played_back, keys, {}, platform::parse_key_script("@2000 x @5000 1 2 space"));
        EXPECT_EQ(parting(played.events, replayed.events), "");
        EXPECT_EQ(played.code, replayed.code);
        EXPECT_EQ(played.credits, replayed.credits);
        EXPECT_EQ(played.ran_out, replayed.code == platform::kOutOfKeysExit);
    }
}

TEST(Playback, EscEndsItAtOnce)
{
    const auto keys = platform::parse_key_script(kScripts[0].keys);
    const Outcome played = run_game(Keys::played_back, keys, {}, platform::parse_key_script("@6000 x @7500 esc"));
    EXPECT_EQ(played.code, 0);
    EXPECT_FALSE(played.ran_out);
    EXPECT_EQ(played.credits, "");
    ASSERT_FALSE(played.events.empty());
    EXPECT_LE(std::stoll(played.events.back().substr(5)), 7500);
}

}  // namespace
