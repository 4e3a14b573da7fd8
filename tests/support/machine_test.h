#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"

namespace test_support {

// A fresh machine on a headless host for every test: virtual clock from 0, calendar at
// platform::kDefaultStartTime, a display to open, no keys. The machine is the
// running one for the test's length, so the global services (getch, outtextxy, ...)
// act on it. A wait for a key with no key left to come throws
// platform::ProgramExit{platform::kOutOfKeysExit} rather than hanging.
// The program's streams start afresh too (standard output the console again).
class MachineTest : public ::testing::Test {
protected:
    MachineTest();

    platform::HeadlessHost host;
    platform::Machine machine{host};

    // Keys in the replay tool's notation: "1 2 enter", "@500 x", "up #27 f1".
    void type(std::string_view script);

    // initgraph with auto-detection, as the program starts; fails the test if the
    // graphics mode did not open.
    void start_graphics();

    platform::GraphicsKernel& kernel() { return machine.kernel(); }
    const platform::Framebuffer& framebuffer() { return machine.kernel().framebuffer(); }
    int pixel(int x, int y) { return framebuffer().at(x, y); }
    // Pixels of `colour` in the rectangle from (left, top) to (right, bottom), inclusive.
    std::size_t count(int colour, int left, int top, int right, int bottom);
    std::size_t count(int colour) { return count(colour, 0, 0, 639, 479); }
    // Pixels in the rectangle that are not background (colour 0).
    std::size_t lit(int left, int top, int right, int bottom);

    std::int64_t elapsed_ms() { return host.now() / 1000; }  // virtual time since start
    const std::vector<platform::ToneChange>& tones() { return host.tones(); }
    std::vector<std::string> text_lines() { return host.text().lines(); }

    // Writes the framebuffer to <test temp dir>/<name>.png and returns the path; for
    // looking at a failing test's screen.
    std::filesystem::path save_png(const std::string& name);
};

}  // namespace test_support
