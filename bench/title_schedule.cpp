// The title's showings as the game makes them, for the minimal client to show again: the
// game runs on the headless host (a virtual clock) that, like the real window, wakes at
// each refresh of a 60 Hz display, and every showing of one whole cycle of the ring
// animation is written out with its moment and its changed boxes, pixels and all.
//
// Output, one line each: "cycle MICROS" (the cycle's length), then per showing "show
// MICROS COUNT" (from the cycle's start) followed by COUNT lines "box LEFT TOP WIDTH
// HEIGHT PIXELS", the box's colour indices row by row as hexadecimal digits.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/initial_graph.h"
#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/machine.h"
#include "screens/front_page.h"

namespace {

struct Showing {
    platform::Micros at;
    std::vector<platform::Box> boxes;
    std::string pixels;  // every box's, in turn
};

class RefreshHost final : public platform::HeadlessHost {
public:
    bool wakes_at_refresh() const override { return true; }
    void present(const platform::Framebuffer& frame, const platform::FrameChanges& changes) override
    {
        HeadlessHost::present(frame, changes);
        if (!recording)
            return;
        Showing showing{now(), {changes.boxes().begin(), changes.boxes().end()}, {}};
        for (const platform::Box& box : changes.boxes())
            for (int y = box.top; y < box.top + box.height; ++y)
                for (int x = box.left; x < box.left + box.width; ++x)
                    showing.pixels += "0123456789abcdef"[frame.at(x, y) & 0x0F];
        showings.push_back(std::move(showing));
    }

    bool recording = false;
    std::vector<Showing> showings;
};

void title_program()
{
    InitialGraph();
    ShowFrontPage();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    RefreshHost host;
    platform::Machine machine(host);
    // The title polls before its first sweep and after each of the eight; the ninth
    // poll is where the next cycle starts.
    int polls = 0;
    platform::Micros cycle_start = 0, cycle_end = 0;
    machine.on_wait = [&](platform::WaitKind kind) {
        if (kind != platform::WaitKind::key_poll)
            return;
        ++polls;
        if (polls == 1) {
            cycle_start = host.now();
            host.recording = true;
        } else if (polls == 9) {
            cycle_end = host.now();
            host.recording = false;
            machine.keyboard().push({' ', 0});
        }
    };
    host.add_key({' ', 0}, platform::kForever / 2);  // keeps the polls going, never comes
    machine.run(title_program);
    if (cycle_end <= cycle_start || host.showings.empty()) {
        std::fprintf(stderr, "the title ran no whole cycle\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "cycle %lld\n", static_cast<long long>(cycle_end - cycle_start));
    for (const Showing& showing : host.showings) {
        std::fprintf(out, "show %lld %zu\n", static_cast<long long>(showing.at - cycle_start), showing.boxes.size());
        std::size_t at = 0;
        for (const platform::Box& box : showing.boxes) {
            const auto size = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height);
            std::fprintf(out, "box %d %d %d %d %.*s\n", box.left, box.top, box.width, box.height,
                         static_cast<int>(size), showing.pixels.c_str() + at);
            at += size;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
