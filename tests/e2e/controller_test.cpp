// The game played with a game controller alone, in a real window on a private X server:
// SDL's virtual controller, pressed as a player would, at the game's own wait points
// (the game runs in this process, on the real SDL host).

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "main/tic_tac_toe.h"
#include "match/board.h"
#include "platform/console.h"
#include "platform/dos/paths.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/sdl/sdl_host.h"
#include "platform/system/quit_signals.h"
#include "support/process.h"
#include "support/screen.h"
#include "support/x_session.h"

namespace e2e {
namespace {

using platform::WaitKind;

// A pad with the buttons of SDL's game controller, in its order (A, B, ..., Start,
// ..., the d-pad), and the two sticks and triggers.
class VirtualPad {
public:
    VirtualPad()
    {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    }
    ~VirtualPad()
    {
        if (joystick_ != nullptr)
            SDL_JoystickClose(joystick_);
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    // Points at `cell` with the d-pad and holds `button`.
    void press(SDL_GameControllerButton button, int row = 1, int col = 1)
    {
        set(SDL_CONTROLLER_BUTTON_DPAD_UP, row == 0);
        set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, row == 2);
        set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, col == 0);
        set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, col == 2);
        set(button, true);
        held_ = true;
    }
    // Points with the left stick, held with `button` (x and y from -1 to 1).
    void press_with_stick(SDL_GameControllerButton button, double x, double y)
    {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y * 32767));
        set(button, true);
        held_ = true;
    }
    void release()
    {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, 0);
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
            SDL_JoystickSetVirtualButton(joystick_, button, 0);
        held_ = false;
    }
    bool held() const { return held_; }

private:
    void set(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }

    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    bool held_ = false;
};

struct FirstEmpty {
    int row = -1, col = -1;
};

FirstEmpty first_empty()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (game[r][c] == EmptyCell)
                return {r, c};
    return {};
}

struct Plan {
    const char* what;
    int attach_at_wait;  // the wait point at which the pad is plugged in
};

void PrintTo(const Plan& plan, std::ostream* out) { *out << plan.what; }

class Controller : public testing::TestWithParam<Plan> {};

TEST_P(Controller, AWholeRunToTheCreditsFileByControllerAlone)
{
    if (!have_x_tools())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps.sh test)";
    XSession x;
    ASSERT_FALSE(x.display().empty());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir folders;
    dos::drives() = {folders.path() / "e", folders.path() / "desktop"};
    std::filesystem::create_directories(folders.path() / "e");
    std::filesystem::create_directories(folders.path() / "desktop");

    platform::QuitSignals signals;
    platform::sdl::SdlHost host(signals);
    platform::Machine machine(host);
    std::unique_ptr<VirtualPad> pad;
    int waits = 0;
    int waits_since_press = 0;
    Uint32 pressed_at = 0;
    int moves = 0;
    machine.on_wait = [&](WaitKind kind) {
        ++waits;
        if (waits == GetParam().attach_at_wait) {
            pad = std::make_unique<VirtualPad>();
            ASSERT_TRUE(pad->attached()) << SDL_GetError();
        }
        if (!pad)
            return;
        if (kind == WaitKind::key_read) {
            // A read blocks until a press comes: the pad is let go and pressed anew.
            pad->release();
            if (!machine.last_read_echoes()) {
                pad->press(SDL_CONTROLLER_BUTTON_B);
            } else if (machine.keyboard().empty()) {
                // A move's first read: the pad's direction and A. Its second read
                // takes the column the same press typed.
                const FirstEmpty cell = first_empty();
                pad->press(SDL_CONTROLLER_BUTTON_A, cell.row, cell.col);
                ++moves;
            }
            return;
        }
        // The animations wait in short delays, which look at the pad now and then: a
        // press is held a while, and a screen that waits for any key gets Start after
        // a while of its waits.
        if (pad->held()) {
            if (SDL_GetTicks() - pressed_at > 100)
                pad->release();
        } else if (++waits_since_press > 150) {
            waits_since_press = 0;
            pad->press(SDL_CONTROLLER_BUTTON_START);
            pressed_at = SDL_GetTicks();
        }
    };
    const int code = machine.run(TicTacToe);

    EXPECT_EQ(code, 0);
    EXPECT_GE(moves, 2);
    const auto written = folders.path() / "e" / "TicTacToe.txt";
    EXPECT_TRUE(std::filesystem::is_regular_file(written));
    EXPECT_TRUE(read_file(written).ends_with("\r\nTHANK YOU"));
}

INSTANTIATE_TEST_SUITE_P(Plugged, Controller,
                         testing::Values(Plan{"in at the start", 1}, Plan{"in during the title", 400}),
                         [](const testing::TestParamInfo<Plan>& info) {
                             return info.param.attach_at_wait == 1 ? "AtTheStart" : "DuringTheTitle";
                         });

// A move's two reads, in graphics mode as the game reads them.
int g_codes[2] = {0, 0};
std::atomic<bool> g_read{false};
void one_move()
{
    std::int16_t driver = DETECT;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, "");
    g_codes[0] = getche();
    g_codes[1] = getche();
    g_read = true;
    closegraph();
}

struct ShortPress {
    const char* what;
    int hold_ms;
    bool stick;  // pointing with the stick, else the d-pad
};

void PrintTo(const ShortPress& press, std::ostream* out) { *out << press.what; }

class PluggedDuringARead : public testing::TestWithParam<ShortPress> {};

// The pad is plugged in while the game sleeps in a move's read, and pressed at once,
// briefly: the wait wakes for it and sees the press and where it pointed, the d-pad
// or the stick, held no longer than the press itself.
TEST_P(PluggedDuringARead, AShortPressRightAfterIsAMove)
{
    if (!have_x_tools())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps.sh test)";
    XSession x;
    ASSERT_FALSE(x.display().empty());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir folders;
    dos::drives() = {folders.path() / "e", folders.path() / "desktop"};

    platform::QuitSignals signals;
    platform::sdl::SdlHost host(signals);
    // A is the bottom face button, by its place, as in the browser.
    const char* labels = SDL_GetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS);
    EXPECT_STREQ(labels != nullptr ? labels : "(not set)", "0");
    platform::Machine machine(host);
    g_read = false;
    std::unique_ptr<VirtualPad> pad;
    std::thread hand;
    std::atomic<bool> attached{true};
    machine.on_wait = [&](WaitKind kind) {
        if (kind != WaitKind::key_read || hand.joinable())
            return;
        hand = std::thread([&] {
            using namespace std::chrono_literals;
            // Well into the read's sleep, and well before any quarter-second look.
            std::this_thread::sleep_for(40ms);
            pad = std::make_unique<VirtualPad>();
            attached = pad->attached();
            std::this_thread::sleep_for(30ms);
            if (GetParam().stick)
                pad->press_with_stick(SDL_CONTROLLER_BUTTON_A, 0.9, 0.8);
            else
                pad->press(SDL_CONTROLLER_BUTTON_A, 2, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().hold_ms));
            pad->release();
            // A press the game never saw leaves it waiting: the window is closed then.
            for (int n = 0; n < 200 && !g_read; ++n)
                std::this_thread::sleep_for(10ms);
            if (!g_read) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
    };
    const int code = machine.run(one_move);
    if (hand.joinable())
        hand.join();

    EXPECT_TRUE(attached) << SDL_GetError();
    EXPECT_EQ(code, 0) << "the press was not seen";
    EXPECT_EQ(g_codes[0], '2');
    EXPECT_EQ(g_codes[1], '2');
    pad.reset();
}

// The cursor while a move is read: an outline around a cell over the window's picture,
// moved by the d-pad, never in the game's own screen; A places its cell; the window's
// title names the buttons.
TEST(ControllerCursor, AnOutlineOverTheWindowThatTheDPadMovesAndAPlaces)
{
    if (!have_x_tools())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps.sh test)";
    XSession x;
    ASSERT_FALSE(x.display().empty());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir folders;
    dos::drives() = {folders.path() / "e", folders.path() / "desktop"};

    platform::QuitSignals signals;
    platform::sdl::SdlHost host(signals);
    platform::Machine machine(host);
    g_read = false;
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    constexpr int kYellow = 14;
    // The yellow game pixels around cell (row, col), and everywhere.
    struct Seen {
        std::size_t around = 0, all = 0, in_screen = 0;
        std::string title;
    };
    const auto look = [&](int row, int col) {
        Seen seen;
        const auto window = x.find_window("Tic Tac Toe");
        if (!window)
            return seen;
        seen.title = x.window_name(*window);
        const auto shot = x.shoot(*window, folders.path() / "shot.png");
        if (!shot)
            return seen;
        const Screen screen(*shot);
        const int left = 270 + 30 * col, top = 120 + 30 * row;
        seen.around = screen.count(kYellow, Area{left - 4, top - 4, left + 33, top + 33});
        seen.all = screen.count(kYellow, kWholeScreen);
        const platform::Framebuffer& frame = machine.kernel().framebuffer();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                seen.in_screen += frame.at(x, y) == kYellow;
        return seen;
    };
    std::vector<Seen> looks;
    std::thread hand;
    machine.on_wait = [&](WaitKind kind) {
        if (kind != WaitKind::key_read || hand.joinable())
            return;
        hand = std::thread([&] {
            using namespace std::chrono_literals;
            std::this_thread::sleep_for(300ms);
            looks.push_back(look(1, 1));
            pad.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            std::this_thread::sleep_for(60ms);
            pad.release();
            std::this_thread::sleep_for(300ms);
            looks.push_back(look(1, 2));
            pad.press(SDL_CONTROLLER_BUTTON_A);
            std::this_thread::sleep_for(60ms);
            pad.release();
            for (int n = 0; n < 200 && !g_read; ++n)
                std::this_thread::sleep_for(10ms);
            if (!g_read) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
    };
    const int code = machine.run(one_move);
    if (hand.joinable())
        hand.join();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_codes[0], '1');
    EXPECT_EQ(g_codes[1], '2');
    ASSERT_EQ(looks.size(), 2u);
    for (const Seen& seen : looks) {
        EXPECT_GT(seen.around, 100u) << "an outline around the cursor's cell";
        EXPECT_EQ(seen.all, seen.around) << "and nothing else yellow";
        EXPECT_EQ(seen.in_screen, 0u) << "never in the game's screen";
        EXPECT_NE(seen.title.find("d-pad or stick: choose a cell, A: place it"), std::string::npos) << seen.title;
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, PluggedDuringARead,
                         testing::Values(ShortPress{"DPad50ms", 50, false}, ShortPress{"DPad200ms", 200, false},
                                         ShortPress{"Stick80ms", 80, true}),
                         [](const testing::TestParamInfo<ShortPress>& info) { return info.param.what; });

}  // namespace
}  // namespace e2e
