// The keyboard services: the buffer's order and bound, extended keys, and the waits of
// getch, getche and kbhit on the virtual clock.

#include <gtest/gtest.h>

#include <vector>

#include "machine_test.h"
#include "platform/console.h"
#include "platform/program.h"

namespace {

using platform::ProgramExit;

class Keyboard : public test_support::MachineTest {
protected:
    void SetUp() override { start_graphics(); }

    std::vector<int> read_codes(int n)
    {
        std::vector<int> codes;
        for (int k = 0; k < n; ++k)
            codes.push_back(getch());
        return codes;
    }
};

TEST_F(Keyboard, KeysComeInTheOrderTypedAndExtendedKeysGiveTwoCodes)
{
    struct Case {
        const char* script;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"a b c", {'a', 'b', 'c'}},
        {"enter esc space tab backspace", {13, 27, 32, 9, 8}},
        {"up down left right", {0, 72, 0, 80, 0, 75, 0, 77}},
        {"home end pgup pgdn ins del", {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
        {"f1 f10 f11 f12", {0, 59, 0, 68, 0, 133, 0, 134}},
        {"#200 1 up 2", {200, '1', 0, 72, '2'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        type(c.script);

        EXPECT_EQ(read_codes(static_cast<int>(c.codes.size())), c.codes);
        EXPECT_TRUE(machine.keyboard().empty());
    }
}

TEST_F(Keyboard, ABufferOfFifteenDropsTheKeysTypedIntoItWhenFull)
{
    // Seventeen keys typed during one delay: the last two find the buffer full.
    type("a b c d e f g h i j k l m n o p q @3600000 z");
    delay(10);
    EXPECT_EQ(machine.keyboard().keys(), 15u);
    std::string read;
    while (kbhit())
        read += static_cast<char>(getch());
    EXPECT_EQ(read, "abcdefghijklmno");
    EXPECT_EQ(host.keys_left(), 1u);
}

TEST_F(Keyboard, AnExtendedKeyTakesOneSlotAndItsSecondCodeIsStillSeenByKbhit)
{
    type("up a");
    delay(1);
    EXPECT_EQ(getch(), 0);
    EXPECT_NE(kbhit(), 0);  // the scan code is waiting
    EXPECT_EQ(machine.keyboard().keys(), 1u);
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(getch(), 'a');
}

TEST_F(Keyboard, KbhitLeavesTheKeyAndGetchWaitsForTheMomentAKeyIsTyped)
{
    type("@1500 x @4000 y");
    EXPECT_EQ(kbhit(), 0);
    delay(1000);
    EXPECT_EQ(kbhit(), 0);
    delay(600);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(elapsed_ms(), 1600);
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(elapsed_ms(), 1600);  // a waiting key is read at once
    EXPECT_EQ(getch(), 'y');
    EXPECT_EQ(elapsed_ms(), 4000);  // the read slept until the key came
}

TEST_F(Keyboard, WaitingForAKeyWhenNoneIsLeftToComeEndsTheRun)
{
    type("a");
    EXPECT_EQ(getch(), 'a');
    EXPECT_FALSE(host.keys_exhausted());
    try {
        getch();
        FAIL() << "getch returned with no key to read";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, platform::kOutOfKeysExit);
    }
    EXPECT_TRUE(host.keys_exhausted());
    EXPECT_THROW(kbhit(), ProgramExit);  // a poll that can never succeed, too
}

TEST_F(Keyboard, GetcheEchoesUnseenOnTheGraphicsScreenButMovesTheCursorOn)
{
    type("1 2");
    gotoxy(10, 5);
    machine.kernel().framebuffer().take_changes();
    EXPECT_EQ(getche(), '1');
    EXPECT_FALSE(framebuffer().changes.any());
    EXPECT_EQ(count(0), 640u * 480u);
    EXPECT_EQ(machine.cursor().column, 11);
    EXPECT_EQ(getch(), '2');  // getch does not echo
    EXPECT_EQ(machine.cursor().column, 11);
}

TEST_F(Keyboard, TheKindOfTheLatestKeyReadIsKnownAtItsWaitPointAndAfter)
{
    // What a host that lets a pointer type sees: at each read's wait point, whether that
    // read echoes; a poll changes nothing.
    struct Step {
        int (*read)();
        bool echoes;
    };
    const Step steps[] = {
        {getch, false}, {getche, true}, {getche, true}, {kbhit, true}, {getch, false}, {kbhit, false},
    };
    type("a b c d e");  // the last one for the last poll to find
    std::vector<bool> seen;
    machine.on_wait = [&](platform::WaitKind kind) {
        if (kind == platform::WaitKind::key_read)
            seen.push_back(machine.last_read_echoes());
    };
    EXPECT_FALSE(machine.last_read_echoes());  // none yet
    std::vector<bool> expected_seen;
    for (const auto& step : steps) {
        step.read();
        EXPECT_EQ(machine.last_read_echoes(), step.echoes);
        if (step.read != kbhit)
            expected_seen.push_back(step.echoes);
    }
    machine.on_wait = nullptr;
    EXPECT_EQ(seen, expected_seen);
}

TEST(KeyboardText, InTextModeKeysComeFromTheTextScreenAndGetcheWritesTheEcho)
{
    platform::HeadlessHost host;
    platform::Machine machine(host);
    host.add_key({'h', 0}, 0);
    host.add_key({0, 0x3B}, 2'000'000);
    host.add_key({'i', 0}, 3'000'000);
    EXPECT_EQ(getche(), 'h');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(host.now(), 2'000'000);
    EXPECT_EQ(getch(), 0x3B);
    EXPECT_EQ(getche(), 'i');
    EXPECT_EQ(host.text().lines(), std::vector<std::string>{"hi"});
}

}  // namespace
