/*
 * Implements the fixture's helpers, which feed keys to the headless host, open graphics through
 * the program's own call and measure the resulting framebuffer.
 */
#include "machine_test.h"

#include "platform/dos/stdio.h"
#include "platform/graphics.h"
#include "platform/images/png_file.h"
#include "platform/keyboard/key_script.h"

namespace test_support {

MachineTest::MachineTest() { dos::reset_streams(); }

void MachineTest::type(std::string_view script) { host.add_keys(platform::parse_key_script(script)); }

void MachineTest::start_graphics()
{
    std::int16_t driver = DETECT;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, "");
    // A failed assertion returns from this helper only; the calling test records the failure but
    // carries on.
    ASSERT_EQ(graphresult(), grOk);
    ASSERT_EQ(machine.mode(), platform::ScreenMode::graphics);
}

std::size_t MachineTest::count(int colour, int left, int top, int right, int bottom)
{
    std::size_t n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += framebuffer().at(x, y) == colour;
    return n;
}

std::size_t MachineTest::lit(int left, int top, int right, int bottom)
{
    // Both edges are included, hence the + 1: the whole screen, 0 to 639 by 0 to 479, is 307200
    // pixels, less those of colour 0.
    return static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)) - count(0, left, top, right, bottom);
}

std::filesystem::path MachineTest::save_png(const std::string& name)
{
    const auto path = std::filesystem::path(::testing::TempDir()) / (name + ".png");
    platform::write_png(framebuffer(), path);
    return path;
}

}  // namespace test_support
