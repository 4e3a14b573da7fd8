// Graphics start-up of the program and its report when there is no graphics.

#include <gtest/gtest.h>

#include "machine_test.h"
#include "main/initial_graph.h"
#include "platform/graphics.h"

namespace {

// Runs InitialGraph inside the test machine and compares the exit status, the screen mode and the
// text left on the screen. What the host will answer, the display result and the keys to come, is
// set before the run, because the whole start-up happens within that one call.
class StartUp : public test_support::MachineTest {};

TEST_F(StartUp, WithADisplayItReturnsInGraphicsModeHavingPrintedNothing)
{
    EXPECT_EQ(machine.run(InitialGraph), 0);
    EXPECT_EQ(machine.mode(), platform::ScreenMode::graphics);
    EXPECT_TRUE(text_lines().empty());
    EXPECT_EQ(getcolor(), WHITE);
}

TEST_F(StartUp, WithoutGraphicsItReportsWaitsForAKeyAndEndsWithOne)
{
    host.set_display_result(grNotDetected);
    // Both keys come at three seconds. The elapsed time then proves the wait, and the key left
    // over proves that a single one was read.
    host.add_key({'x', 0}, 3'000'000);
    host.add_key({'y', 0}, 3'000'000);
    EXPECT_EQ(machine.run(InitialGraph), 1);
    const std::vector<std::string> report = {
        "Graphics error: Graphics hardware not detected",
        "",
        "Press any key to halt:",
        "",
        "Just write the name of your current drive",
        "",
        "In function initgraph of function InitialGraph line number 1160",
        "",
        "Write--c:\\\\tc\\\\bgi or d:\\\\tc\\\\bgi or f:\\\\tc\\\\bgi or g:\\\\tc\\\\bgi",
    };
    EXPECT_EQ(text_lines(), report);
    // Rows and columns count from 0, so the cursor stands right behind the ninth line's last
    // character: the report ends without a line break.
    EXPECT_EQ(host.text().cursor_row(), 8);
    EXPECT_EQ(host.text().cursor_column(), static_cast<int>(report[8].size()));
    EXPECT_EQ(elapsed_ms(), 3000);  // it waited for the key
    EXPECT_EQ(host.keys_left(), 1u);  // and took one
    EXPECT_EQ(machine.mode(), platform::ScreenMode::text);
}

TEST_F(StartUp, TheReportClearsWhatWasOnTheTextScreenAndAnExtendedKeyEndsItToo)
{
    host.write_text("left over\nfrom before");
    host.set_display_result(grFileNotFound);
    // An ascii of 0 marks an extended key, here the Up key with scan code 72.
    host.add_key({0, 0x48}, 0);
    EXPECT_EQ(machine.run(InitialGraph), 1);
    ASSERT_FALSE(text_lines().empty());
    EXPECT_EQ(text_lines()[0], "Graphics error: Device driver file not found (EGAVGA.BGI)");
    EXPECT_EQ(text_lines().size(), 9u);
}

}  // namespace
