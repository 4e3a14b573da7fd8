// The title screen, watched through the replay tool: its layers, the one-second pause,
// the rings and the flashing signature, and when a key ends it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "replay_run.h"

namespace {

using screens_test::Event;
using screens_test::ReplayRun;

constexpr int kPauseEnd = 1000;  // ms: the rings start after the one-second pause
constexpr int kStep = 5;  // ms a step
constexpr int kSteps = 102;  // steps a sweep
constexpr int kSweep = kStep * kSteps;

int sweep_start(int sweep) { return kPauseEnd + kSweep * (sweep - 1); }  // sweep 1, 2, ...

struct Band {
    const char* name;
    int left, top, right, bottom;
};

// Where each of sweeps 1-4 leaves its trail, clear of the corners where two meet.
const Band kBands[4] = {
    {"top", 30, 0, 600, 19},
    {"right", 621, 30, 639, 450},
    {"bottom", 30, 461, 600, 479},
    {"left", 0, 30, 18, 450},
};

int lit(const platform::Framebuffer& frame, const Band& band)
{
    int n = 0;
    for (int y = band.top; y <= band.bottom; ++y)
        for (int x = band.left; x <= band.right; ++x)
            n += frame.at(x, y) != 0;
    return n;
}

ReplayRun run_title(const std::string& keys, const std::vector<std::string>& more = {})
{
    std::vector<std::string> arguments = {"--shots", "shots", "--keys", keys};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return screens_test::replay(screens_test::test_folder(), arguments);
}

TEST(TitleScreen, DrawsItsLayersInOrderBeforeThePause)
{
    const ReplayRun run = run_title("x");
    struct Layer {
        const char* s;
        int colour, copies, x, y, size;
    };
    const Layer layers[] = {
        {"TIC TAC TOE", 5, 15, 185, 80, 5},
        {"TIC TAC TOE", 9, 8, 185, 80, 5},
        {"Game", 9, 10, 260, 130, 5},
        {"Game", 2, 5, 260, 130, 5},
        {"Press any key to continue", 14, 1, 200, 360, 1},
    };
    std::size_t n = 0;
    for (const Layer& layer : layers) {
        for (int copy = 0; copy < layer.copies; ++copy, ++n) {
            ASSERT_LT(n, run.events.size());
            const Event& e = run.events[n];
            SCOPED_TRACE(e.line);
            EXPECT_EQ(e.t, 0);
            EXPECT_EQ(e.event, "text");
            EXPECT_EQ(e.s, layer.s);
            EXPECT_EQ(e.color, layer.colour);
            EXPECT_EQ(e.font, 8);
            EXPECT_EQ(e.size, layer.size);
            EXPECT_EQ(e.x, layer.x - copy);
            EXPECT_EQ(e.y, layer.y - copy);
        }
    }
    // The narrator says the title once, when its prompt is drawn.
    ASSERT_LT(n + 1, run.events.size());
    EXPECT_EQ(run.events[n].line, "{\"t\":0,\"event\":\"say\",\"s\":\"Tic Tac Toe. Press a key.\"}");
    EXPECT_EQ(run.events[n + 1].line, "{\"t\":1000,\"event\":\"key-wait\"}");
}

// A key typed before the rings start is found by the first look at the keyboard, right
// after the pause: no ring is drawn, the signature never flashes, and the key is used
// up, so the match does not see it.
TEST(TitleScreen, AKeyTypedAheadEndsItRightAfterThePause)
{
    for (const char* keys : {"x", "@400 x", "@999 x"}) {
        SCOPED_TRACE(keys);
        const ReplayRun run = run_title(keys);
        const auto waits = run.of_kind("key-wait");
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(waits[0].t, kPauseEnd);
        EXPECT_TRUE(run.texts("TARVIQ").empty());

        const platform::Framebuffer title = run.shot("001");
        for (const Band& band : kBands)
            EXPECT_EQ(lit(title, band), 0) << band.name;
        EXPECT_GT(lit(title, {"title", 150, 40, 500, 200}), 1000);

        EXPECT_TRUE(run.texts("please again").empty());
        EXPECT_EQ(run.code, 3);  // the match waited for a move that never came
    }
}

// The keyboard is looked at only between sweeps, so a key pressed during the rings
// ends the screen when the sweep in progress is over; what the sweeps drew stays.
TEST(TitleScreen, AKeyDuringTheRingsEndsItWhenTheSweepInProgressIsOver)
{
    struct Case {
        int key_at;
        int sweeps;  // sweeps run before the key is noticed
        bool trail[4];  // top, right, bottom, left still show rings
    };
    const Case cases[] = {
        {1001, 1, {true, false, false, false}},
        {1509, 1, {true, false, false, false}},
        {2100, 3, {true, true, true, false}},
        {3000, 4, {true, true, true, true}},
        {3600, 6, {false, false, true, true}},
        {4600, 8, {false, false, false, false}},  // after sweep 8 only the loop looks
        {5100, 9, {true, false, false, false}},  // the second cycle's first sweep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key at " + std::to_string(c.key_at));
        const ReplayRun run = run_title("@" + std::to_string(c.key_at) + " x");
        const int end = sweep_start(c.sweeps + 1);
        const auto waits = run.of_kind("key-wait");
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(waits[0].t, end);

        // Each step flashes the signature once and wipes it again.
        const auto flashes = run.texts("TARVIQ");
        ASSERT_EQ(flashes.size(), static_cast<std::size_t>(2 * kSteps * c.sweeps));
        EXPECT_EQ(flashes.front().t, kPauseEnd);
        EXPECT_EQ(flashes.back().t, end);

        const platform::Framebuffer screen = run.shot("001");
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(lit(screen, kBands[band]) > 0, c.trail[band]) << kBands[band].name;
    }
}

// One full cycle and the start of the next, looked at step by step.
class TitleCycle : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string moments;
        for (int sweep = 1; sweep <= 8; ++sweep)
            for (int step = 1; step <= 23; ++step)
                moments += (moments.empty() ? "" : ",") + std::to_string(sweep_start(sweep) + kStep * step);
        // A display as quick as the steps, so that every step is shown at its start.
        run = std::make_unique<ReplayRun>(run_title("@5100 x", {"--refresh", "1000", "--shot-at", moments}));
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(run->folder);
        run.reset();
    }
    // The screen shown by the wait of `step` (0-based) of `sweep`.
    static platform::Framebuffer at(int sweep, int step)
    {
        return run->shot("at-" + std::to_string(sweep_start(sweep) + kStep * step));
    }

    static std::unique_ptr<ReplayRun> run;
};

std::unique_ptr<ReplayRun> TitleCycle::run;

// Every step waits 5 ms and flashes the signature in its colour, then wipes it in
// black, also where the ring is off the screen.
TEST_F(TitleCycle, EveryStepFlashesTheSignatureFor5Ms)
{
    const auto flashes = run->texts("TARVIQ");
    ASSERT_EQ(flashes.size(), static_cast<std::size_t>(2 * kSteps * 9));
    for (std::size_t n = 0; n < flashes.size(); ++n) {
        const Event& e = flashes[n];
        SCOPED_TRACE(e.line);
        EXPECT_EQ(e.t, kPauseEnd + kStep * static_cast<int>((n + 1) / 2));
        EXPECT_EQ(e.x, 279);
        EXPECT_EQ(e.y, 239);
        EXPECT_EQ(e.font, 8);
        EXPECT_EQ(e.size, 3);
        if (n % 2 == 1) {
            EXPECT_EQ(e.color, 0);
        }
    }
}

// The colour of a step counts down from white in sweeps 1-4 and up from black in
// sweeps 5-8, shown modulo 16: eight colours, over and over.
TEST_F(TitleCycle, StepsTakeTheirColoursInTurn)
{
    const int colours[4][8] = {
        {15, 9, 3, 13, 7, 1, 11, 5},  // sweeps 1 and 2
        {13, 3, 9, 15, 5, 11, 1, 7},  // sweeps 3 and 4
        {0, 6, 12, 2, 8, 14, 4, 10},  // sweeps 5 and 6
        {2, 12, 6, 0, 10, 4, 14, 8},  // sweeps 7 and 8
    };
    const auto flashes = run->texts("TARVIQ");
    for (int sweep = 1; sweep <= 8; ++sweep) {
        const int* expected = colours[(sweep - 1) / 2];
        for (int step = 0; step < 16; ++step) {
            SCOPED_TRACE("sweep " + std::to_string(sweep) + " step " + std::to_string(step));
            const std::size_t n = static_cast<std::size_t>(2 * (kSteps * (sweep - 1) + step));
            EXPECT_EQ(flashes.at(n).color, expected[step % 8]);
        }
    }

    // The ring of a step, at its top point: in the step's colour on sweeps 1-3, black
    // where sweeps 5-7 wipe it out. (Sweep 4 starts below the screen.)
    for (int sweep : {1, 2, 3, 5, 6, 7}) {
        const int* expected = colours[(sweep - 1) / 2];
        for (int step = 1; step <= 8; ++step) {
            SCOPED_TRACE("sweep " + std::to_string(sweep) + " step " + std::to_string(step));
            const int i = sweep % 4 == 3 ? 610 - 6 * step : 6 * step;
            const int edge = (sweep - 1) % 4;
            const int x = edge == 0 ? i + 10 : edge == 1 ? 630 : i + 10;
            const int y = edge == 0 ? 10 - 8 : edge == 1 ? i + 10 - 8 : 470 - 8;
            EXPECT_EQ(at(sweep, step).at(x, y), sweep <= 4 ? expected[step % 8] : 0);
        }
    }
}

// Sweeps 4 and 8 start with their ring below the screen: its first 23 steps change no
// pixel besides the signature, the 24th shows the ring's top.
TEST_F(TitleCycle, RingsBelowTheScreenAreClippedAway)
{
    for (int sweep : {4, 8}) {
        SCOPED_TRACE("sweep " + std::to_string(sweep));
        const platform::Framebuffer first = at(sweep, 1);
        const auto changed = [&](const platform::Framebuffer& later) {
            int n = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    n += !(x >= 250 && x < 470 && y >= 215 && y < 300) && later.at(x, y) != first.at(x, y);
            return n;
        };
        EXPECT_EQ(changed(at(sweep, 22)), 0);
        EXPECT_GT(changed(at(sweep, 23)), 0);
    }
}

}  // namespace
