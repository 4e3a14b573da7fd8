#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/graphics/line_walk.h"

namespace {

using platform::rounded_share;
using platform::rounded_share_in_halves;

// Each case is a carry or a bound of the two-halves arithmetic: pieces at 2^32, a low
// half that overflows when steps is added, the largest sizes allowed, exact halves.
// The expected shares were worked out with exact integers.
struct ShareCase {
    std::uint64_t i, minor, steps;
    std::int64_t share;
};
const ShareCase kHardShares[] = {
    {0x0ull, 0x5ull, 0x7ull, 0x0ll},
    {0x1ull, 0x1ull, 0x2ull, 0x1ll},  // exactly a half: rounded up
    {0x3ull, 0x1ull, 0x6ull, 0x1ll},
    {0x1ull, 0x1ull, 0x3ull, 0x0ll},
    {0x7ull, 0x7ull, 0x7ull, 0x7ll},
    {0xffffffffull, 0xffffffffull, 0x100000000ull, 0xfffffffell},
    {0xffffffffull, 0x100000001ull, 0xffffffffull, 0x100000001ll},  // low half carries on adding steps
    {0x100000000ull, 0x100000000ull, 0x100000001ull, 0xffffffffll},
    {0x3fffffffffffffffull, 0x3fffffffffffffffull, 0x3fffffffffffffffull, 0x3fffffffffffffffll},
    {0x2000000000000000ull, 0x3fffffffffffffffull, 0x3fffffffffffffffull, 0x2000000000000000ll},
    {0x10000000003ull, 0x4000000000007ull, 0x20000000000ull, 0x2000000000604ll},
    {0x3ffffffffffffffeull, 0x1ull, 0x3fffffffffffffffull, 0x1ll},
    {0x1ull, 0x3fffffffffffffffull, 0x3fffffffffffffffull, 0x1ll},
    {0x7048860ddf79ull, 0x3824430f8500dull, 0x7048860ddf7aull, 0x3824430f85005ll},
    {0x200000000ull, 0x7fffffffull, 0x200000001ull, 0x7fffffffll},
};

TEST(LineWalk, SharesOfHardCasesAreExactBothWays)
{
    for (const auto& c : kHardShares) {
        EXPECT_EQ(rounded_share_in_halves(c.i, c.minor, c.steps), c.share) << c.i << " " << c.minor << " " << c.steps;
        EXPECT_EQ(rounded_share(c.i, c.minor, c.steps), c.share) << c.i << " " << c.minor << " " << c.steps;
    }
}

#if defined(__SIZEOF_INT128__)
// Where 128-bit integers exist, the halves agree with them on sizes of every bit length.
TEST(LineWalk, SharesInHalvesAgreeWithTheWideProduct)
{
    std::mt19937_64 random(20270104);
    for (int n = 0; n < 200000; ++n) {
        const int steps_bits = 1 + static_cast<int>(random() % 62), minor_bits = 1 + static_cast<int>(random() % 62);
        const std::uint64_t steps = 1 + random() % ((std::uint64_t{1} << steps_bits) - 1);
        const std::uint64_t minor = random() % (std::uint64_t{1} << minor_bits);
        const std::uint64_t i = random() % (steps + 1);
        const auto wide = static_cast<std::int64_t>((2 * static_cast<unsigned __int128>(i) * minor + steps) /
                                                    (2 * static_cast<unsigned __int128>(steps)));
        ASSERT_EQ(rounded_share_in_halves(i, minor, steps), wide) << i << " " << minor << " " << steps;
    }
}
#endif

// A line too long for the 64-bit stepping is walked by the shares: inside a small box
// its pixels are those of the exact line, rounded half up, whichever end it starts from.
TEST(LineWalk, LongLinesInASmallBoxAreExact)
{
    struct Case {
        std::int64_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {0, 0, std::int64_t{1} << 40, (std::int64_t{1} << 39) + 1},
        {-(std::int64_t{1} << 35), (std::int64_t{1} << 33) + 3, std::int64_t{1} << 35, -(std::int64_t{1} << 33) + 7},
        {5, -(std::int64_t{1} << 41), 9, std::int64_t{1} << 41},
    };
    for (const auto& c : cases) {
        for (const bool backwards : {false, true}) {
            std::vector<std::pair<int, int>> pixels;
            auto put = [&](std::int64_t x, std::int64_t y) {
                pixels.emplace_back(static_cast<int>(x), static_cast<int>(y));
            };
            if (backwards) {
                platform::walk_line(c.x2, c.y2, c.x1, c.y1, -20, -20, 20, 20, put);
            } else {
                platform::walk_line(c.x1, c.y1, c.x2, c.y2, -20, -20, 20, 20, put);
            }
            // The exact line, worked out in the wide product along its major axis.
            const bool x_major = (c.x2 > c.x1 ? c.x2 - c.x1 : c.x1 - c.x2) >= (c.y2 > c.y1 ? c.y2 - c.y1 : c.y1 - c.y2);
            const std::int64_t a1 = x_major ? c.x1 : c.y1, a2 = x_major ? c.x2 : c.y2;
            const std::int64_t b1 = x_major ? c.y1 : c.x1, b2 = x_major ? c.y2 : c.x2;
            const auto steps = static_cast<std::uint64_t>(a2 - a1);
            const auto minor = static_cast<std::uint64_t>(b2 > b1 ? b2 - b1 : b1 - b2);
            std::vector<std::pair<int, int>> expected;
            for (std::int64_t a = -20; a <= 20; ++a) {
                const std::int64_t i = a - a1;
                if (i < 0 || static_cast<std::uint64_t>(i) > steps) {
                    continue;
                }
                const std::int64_t share = rounded_share_in_halves(static_cast<std::uint64_t>(i), minor, steps);
                const std::int64_t b = b2 >= b1 ? b1 + share : b1 - share;
                if (b >= -20 && b <= 20) {
                    expected.emplace_back(static_cast<int>(x_major ? a : b), static_cast<int>(x_major ? b : a));
                }
            }
            EXPECT_FALSE(expected.empty()) << c.x1 << " " << c.y1;
            EXPECT_EQ(pixels, expected) << c.x1 << " " << c.y1 << (backwards ? " backwards" : "");
        }
    }
}

}  // namespace
