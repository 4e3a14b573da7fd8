// The classic calls, on a kernel of this test's own standing in for the machine's.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/graphics/kernel.h"

namespace platform {
// Built at the first call and then shared by the tests here, so a test that depends on the
// starting state must reset it first.
GraphicsKernel& kernel() {
    static GraphicsKernel the_kernel;
    return the_kernel;
}
}  // namespace platform

namespace {

TEST(GraphicsCalls, ReachTheKernel) {
    platform::kernel().reset();
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxcolor(), 15);
    setcolor(-3);
    // The low byte of -3 is 253, which shows as 253 modulo 16 = 13, the value read back after the
    // line below.
    EXPECT_EQ(getcolor(), 253);
    putpixel(3, 4, 20);
    EXPECT_EQ(getpixel(3, 4), 4);
    setviewport(10, 10, 5, 5, 1);
    EXPECT_EQ(graphresult(), grError);
    // Reading the result also resets it, so the second read finds no error.
    EXPECT_EQ(graphresult(), grOk);
    setviewport(100, 100, 200, 200, 1);
    line(0, 0, 0, 0);
    EXPECT_EQ(platform::kernel().framebuffer().at(100, 100), 13);
    clearviewport();
    EXPECT_EQ(platform::kernel().framebuffer().at(100, 100), 0);
    EXPECT_EQ(platform::kernel().framebuffer().at(3, 4), 4);
    cleardevice();
    EXPECT_EQ(platform::kernel().framebuffer().at(3, 4), 0);
    settextstyle(12, HORIZ_DIR, 3);
    EXPECT_EQ(graphresult(), grInvalidFontNum);
    outtextxy(0, 0, nullptr);
}

TEST(GraphicsCalls, ErrorMessageTextLastsUntilTheNextCall) {
    const char* first = grapherrormsg(-15);
    EXPECT_STREQ(first, "Graphics error (65521)");
    // Copied because a later call may overwrite the returned text. The number is -15 as 16
    // unsigned bits: 65536 - 15 = 65521.
    const std::string copy = first;
    EXPECT_EQ(copy, grapherrormsg(-15));
    EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
}

}  // namespace
