// The classic graphics calls reach the kernel of the running machine.
#include <gtest/gtest.h>

#include <string>

#include "machine_test.h"
#include "platform/graphics.h"

namespace {

using GraphicsCalls = test_support::MachineTest;

// Makes graphics calls and checks their effect through the matching getter, graphresult or the
// framebuffer itself. The steps of the first test build on each other: the colour and viewport set
// early decide which pixel the later line changes.
TEST_F(GraphicsCalls, ReachTheKernel)
{
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxcolor(), 15);
    // Only the low eight bits are kept: 256 - 3 = 253. The line drawn below stores the low four of
    // those, 13.
    setcolor(-3);
    EXPECT_EQ(getcolor(), 253);
    putpixel(3, 4, 20);
    EXPECT_EQ(getpixel(3, 4), 4);
    setviewport(10, 10, 5, 5, 1);
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(graphresult(), grOk);
    setviewport(100, 100, 200, 200, 1);
    // Coordinates count from the viewport's corner, so this point lands at (100, 100).
    line(0, 0, 0, 0);
    EXPECT_EQ(framebuffer().at(100, 100), 13);
    clearviewport();
    EXPECT_EQ(framebuffer().at(100, 100), 0);
    EXPECT_EQ(framebuffer().at(3, 4), 4);
    cleardevice();
    EXPECT_EQ(framebuffer().at(3, 4), 0);
    settextstyle(12, HORIZ_DIR, 3);
    EXPECT_EQ(graphresult(), grInvalidFontNum);
    outtextxy(0, 0, nullptr);
}

TEST_F(GraphicsCalls, ErrorMessageTextLastsUntilTheNextCall)
{
    const char* first = grapherrormsg(-15);
    // The code shows as an unsigned 16-bit number: 65536 - 15 = 65521.
    EXPECT_STREQ(first, "Graphics error (65521)");
    const std::string copy = first;
    EXPECT_EQ(copy, grapherrormsg(-15));
    EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
}

}  // namespace
