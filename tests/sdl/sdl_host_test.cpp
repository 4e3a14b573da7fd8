// The SDL host without a display: SDL's offscreen video driver, asked for by name, and
// its dummy sound driver. Keys, quitting and signals go through the real event loop.

#include <gtest/gtest.h>
#include <signal.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/program.h"
#include "platform/sdl/sdl_host.h"

namespace platform::sdl {
namespace {

using namespace std::chrono_literals;

// Stands in for the game's key buffer and records what the host pushes, keys and entries apart.
class Keys : public KeySink {
public:
    void push(KeyStroke key) override { keys.push_back(key); }
    void push(const platform::Entry& entry) override { entries.push_back(entry); }
    // Both lists count, so an entry alone also makes the sink non-empty.
    bool empty() const override { return keys.empty() && entries.empty(); }
    std::vector<KeyStroke> keys;
    std::vector<platform::Entry> entries;
};

class SdlHostTest : public testing::Test {
protected:
    // Runs once, before the first fixture and its host are built, so SDL finds the drivers when it
    // starts. The final 1 replaces values already set in the caller's environment.
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);  // its own pixels, no GL in memory
    }

    // A failed ASSERT here keeps the test body from running without a display.
    void SetUp() override { ASSERT_EQ(host.open_display(), 0) << SDL_GetError(); }

    // Queues a press as SDL itself would. Its text is not produced along with it, so a test that
    // needs one adds push_text after it.
    static void push_key(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    static void push_text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    }

    // The exit code a wait ends the run with, or -1 when it returns.
    int exit_code_of_wait(Micros deadline)
    {
        // Any other exception passes through and fails the test.
        try {
            host.poll_events(deadline, Wake::at_deadline, keys);
        } catch (const ProgramExit& exit) {
            return exit.code;
        }
        return -1;
    }

    // Declared before the host, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    QuitSignals signals;
    SdlHost host{signals};
    Keys keys;
};

TEST_F(SdlHostTest, KeyEventsReachTheBufferAsPcCodesEachOnce)
{
    push_key(SDL_SCANCODE_LEFT, SDLK_LEFT);
    push_key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    push_text("A");
    push_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);  // full screen: not for the game
    push_key(SDL_SCANCODE_X, SDLK_x, KMOD_LALT);
    push_text("x");
    push_key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    // A deadline of now handles what is queued without waiting.
    host.poll_events(host.now(), Wake::on_key, keys);
    host.poll_events(host.now(), Wake::at_deadline, keys);  // whatever is left in the queue

    // Seven events give four keys: Left, A, Alt+X and Enter. Alt+Enter goes to the host, A comes
    // from its text, and the x is swallowed.
    ASSERT_EQ(keys.keys.size(), 4u);
    EXPECT_EQ(keys.keys[0].ascii, 0);
    EXPECT_EQ(keys.keys[0].scan, 75);
    EXPECT_EQ(keys.keys[1].ascii, 'A');
    EXPECT_EQ(keys.keys[2].ascii, 0);
    EXPECT_EQ(keys.keys[2].scan, 45);
    EXPECT_EQ(keys.keys[3].ascii, 13);
}

TEST_F(SdlHostTest, AKeyEndsAWaitForOneButNotADelay)
{
    push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    const Micros start = host.now();
    // The key is already queued, so a wait that stopped for keys would return well before the
    // deadline.
    host.poll_events(start + 50'000, Wake::at_deadline, keys);
    EXPECT_GE(host.now(), start + 50'000) << "a delay ended early";
    EXPECT_EQ(keys.keys.size(), 1u) << "the key typed during the delay was not kept";

    // Emptied so that the count below belongs to the second press alone.
    keys.keys.clear();
    push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // With no deadline, only the queued key can end this wait.
    host.poll_events(kForever, Wake::on_key, keys);
    EXPECT_EQ(keys.keys.size(), 1u);
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheRunWithItsCode)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // The deadline keeps a missed quit from hanging the test: the wait would return and give -1.
    EXPECT_EQ(exit_code_of_wait(host.now() + 10'000'000), kWindowClosedExitCode);
}

TEST_F(SdlHostTest, ASignalWakesASleepingWaitAndEndsTheRunWith128PlusItsNumber)
{
    std::thread sender([] {
        // Gives the main thread time to fall asleep in its wait, the state this test is about.
        std::this_thread::sleep_for(100ms);
        kill(getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    const int code = exit_code_of_wait(kForever);
    const auto took = std::chrono::steady_clock::now() - start;
    // Joined before the checks, since destroying a running std::thread ends the whole program.
    sender.join();
    // SIGTERM is 15, and 128 + 15 = 143.
    EXPECT_EQ(code, 143);
    EXPECT_LT(took, 5s) << "the wait slept on after the signal";
}

TEST_F(SdlHostTest, PresentingAndToneNeedNoRealDevices)
{
    Framebuffer frame;
    frame.set(10, 10, 14);
    host.present(frame, FrameChanges::everything());
    host.tone(1000);
    // Keeps the event loop running for a moment while the tone sounds.
    host.poll_events(host.now() + 20'000, Wake::at_deadline, keys);
    host.silence();
    host.close_display();
    // The same host must be able to open again after closing, with no new object.
    EXPECT_EQ(host.open_display(), 0) << "the display opens again after closegraph";
}

}  // namespace
}  // namespace platform::sdl
