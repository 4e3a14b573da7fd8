#pragma once

// A machine for playing matches in tests and in the fuzz targets: a headless host whose
// calendar can be made to turn over between two readings, the graphics mode open, and
// a log of the texts drawn. No test framework here, so the fuzz targets can use it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "match/board.h"
#include "platform/machine/machine.h"
#include "platform/dos/stdio.h"
#include "platform/stdlib.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"

namespace match_test {

class MatchHost : public platform::HeadlessHost {
public:
    // A loop that reads the calendar this often without the second changing is spinning.
    static constexpr long kSpinLimit = 100'000;

    // The calendar turns to the next second just before its n-th reading from now on
    // (1: the next one); 0: only as the virtual clock goes.
    void turn_second_before_reading(long n) { turn_at_ = n > 0 ? readings_ + n : 0; }
    long readings() const { return readings_; }

    std::int64_t calendar_seconds() override
    {
        ++readings_;
        if (readings_ == turn_at_)
            advance(1'000'000 - now() % 1'000'000);
        // Counted against the virtual clock, which only a wait moves on.
        const std::int64_t second = now() / 1'000'000;
        if (second != last_second_) {
            last_second_ = second;
            same_second_readings_ = 0;
        } else if (++same_second_readings_ > kSpinLimit) {
            throw std::runtime_error("the calendar is read over and over without a wait");
        }
        return HeadlessHost::calendar_seconds();
    }

private:
    long readings_ = 0;
    long turn_at_ = 0;
    std::int64_t last_second_ = -1;
    long same_second_readings_ = 0;
};

// A text that outtextxy drew, and when (virtual milliseconds since the start).
struct Drawn {
    platform::TextDrawn text;
    std::int64_t at_ms;
};

class MatchMachine {
public:
    MatchHost host;
    platform::Machine machine{host};
    std::vector<Drawn> texts;

    MatchMachine()
    {
        dos::reset_streams();
        std::int16_t driver = DETECT;
        std::int16_t mode = 0;
        initgraph(&driver, &mode, "");
        if (graphresult() != grOk)
            throw std::runtime_error("the graphics mode did not open");
        machine.kernel().on_text = [this](const platform::TextDrawn& text) {
            texts.push_back({text, host.now() / 1000});
        };
    }

    // The board and counters as at the start of a run, the board emptied.
    static void new_match()
    {
        Initialize();
        row = col = p = 0;
        ComputerChance = UserChance = 0;
        i = j = 0;
    }

    // The first value the generator gives after being seeded with `second`: what
    // Random draws within that second.
    static int first_draw(std::int64_t second)
    {
        dos::srand(static_cast<unsigned>(second));
        return dos::rand();
    }

    // Sets the calendar so that it now shows `second`, keeping the fraction of the
    // current second of the virtual clock.
    void set_calendar(std::int64_t second) { host.set_start_time(second - host.now() / 1'000'000); }

    std::int64_t calendar() { return host.HeadlessHost::calendar_seconds(); }

    void press(int code) { machine.keyboard().push({static_cast<std::uint8_t>(code), 0}); }
    void press_extended(int scan) { machine.keyboard().push({0, static_cast<std::uint8_t>(scan)}); }
};

// The first second from `from` on that satisfies `wanted(second)`.
template <typename Predicate>
std::int64_t find_second(std::int64_t from, Predicate wanted)
{
    for (std::int64_t s = from; s < from + 100'000; ++s)
        if (wanted(s))
            return s;
    throw std::runtime_error("no such second");
}

}  // namespace match_test
