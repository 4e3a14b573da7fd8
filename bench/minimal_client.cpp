// The cheapest client that shows what the title shows: an X11 window that, at the
// moments the game shows its screen (tictactoe-bench-schedule wrote them down), sends
// exactly the boxes that changed, scaled as the game's window scales them, through
// MIT-SHM, and does nothing else: no drawing, no event handling, no clock of a game.
// What the game costs beyond it is what the game adds. It runs until it is stopped
// (SIGTERM).
//
//   tictactoe-bench-client SCHEDULE SCALE

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace {

// One changed rectangle in unscaled screen pixels. read_schedule keeps only boxes whose colours
// hold exactly width times height entries, and the drawing loop indexes them on that promise.
struct Box {
    int left, top, width, height;
    std::vector<std::uint8_t> colours;  // row by row
};

struct Showing {
    std::int64_t at = 0;  // microseconds from the cycle's start
    std::vector<Box> boxes;
};

struct Schedule {
    std::int64_t cycle = 0;
    std::vector<Showing> showings;
};

// Reads words split by whitespace, so line breaks carry no meaning. An unknown word, a box before
// the first showing or a box of the wrong size gives false, with the schedule possibly half
// filled.
bool read_schedule(const char* path, Schedule& schedule)
{
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word == "cycle") {
            in >> schedule.cycle;
        } else if (word == "show") {
            Showing showing;
            std::size_t count = 0;
            in >> showing.at >> count;
            // Stored before its boxes are read: each box line that follows joins the last showing
            // in the list.
            schedule.showings.push_back(std::move(showing));
        } else if (word == "box" && !schedule.showings.empty()) {
            Box box{};
            std::string digits;
            in >> box.left >> box.top >> box.width >> box.height >> digits;
            // One hexadecimal digit a pixel: '7' gives 7 and 'c' gives 12, so the digits 0 to f
            // cover the 16 entries of the colour table.
            for (const char digit : digits)
                box.colours.push_back(static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10));
            if (box.colours.size() != static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height))
                return false;
            schedule.showings.back().boxes.push_back(std::move(box));
        } else {
            return false;
        }
    }
    // The endless loop in main needs both: with no showings it would spin without sleeping, and
    // with a cycle of 0 every round after the first would already be due.
    return schedule.cycle > 0 && !schedule.showings.empty();
}

// A row of colour indices spread into window pixels, each N wide, as the game's window
// does it.
template <int N>
void spread_row(const std::uint8_t* in, int count, const std::array<std::uint32_t, 16>& colours, std::uint32_t* out)
{
    for (int x = 0; x < count; ++x, out += N) {
        const std::uint32_t colour = colours[in[x]];
        for (int k = 0; k < N; ++k)
            out[k] = colour;
    }
}

// Scales 1 to 4 go to loops whose width is known when compiling; larger ones take the general
// fill. The output must have room for count * n pixels.
void spread_row(const std::uint8_t* in, int count, int n, const std::array<std::uint32_t, 16>& colours,
                std::uint32_t* out)
{
    switch (n) {
    case 1: spread_row<1>(in, count, colours, out); break;
    case 2: spread_row<2>(in, count, colours, out); break;
    case 3: spread_row<3>(in, count, colours, out); break;
    case 4: spread_row<4>(in, count, colours, out); break;
    default:
        for (int x = 0; x < count; ++x, out += n)
            std::fill_n(out, n, colours[in[x]]);
    }
}

// Fits an 8-bit component into the bits of a visual's mask. With mask 0xF800, five bits wide, 200
// is shifted right by 3 to 25, then left by 11 to 0xC800.
std::uint32_t place(std::uint32_t component, unsigned long mask)
{
    const auto m = static_cast<std::uint32_t>(mask);
    const int bits = std::popcount(m);
    return ((bits >= 8 ? component << (bits - 8) : component >> (8 - bits)) << std::countr_zero(m)) & m;
}

// The deadline is absolute, so a sleep cut short by a signal is simply repeated without growing
// longer, and a deadline already past returns at once.
void sleep_until(std::int64_t nanos)
{
    const timespec at{static_cast<time_t>(nanos / 1'000'000'000), static_cast<long>(nanos % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
}

std::int64_t now_nanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv)
{
    Schedule schedule;
    const int scale = argc == 3 ? std::atoi(argv[2]) : 0;
    if (argc != 3 || scale < 1 || !read_schedule(argv[1], schedule)) {
        std::fprintf(stderr, "usage: %s SCHEDULE SCALE (a schedule from tictactoe-bench-schedule)\n", argv[0]);
        return 2;
    }
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr || XShmQueryExtension(display) != True) {
        std::fprintf(stderr, "no X display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* const visual = DefaultVisual(display, screen);
    const int width = platform::Framebuffer::width * scale, height = platform::Framebuffer::height * scale;
    const ::Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "minimal client");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    // Drawing sent before the window is on the screen would be lost, so this waits for its first
    // exposure. The mask is chosen before mapping so that the event cannot be missed.
    XWindowEvent(display, window, ExposureMask, &event);
    // Nothing reads events from here on, so none are asked for and none pile up in the queue.
    XSelectInput(display, window, 0);
    const GC gc = XCreateGC(display, window, 0, nullptr);

    std::array<std::uint32_t, 16> colours{};
    for (std::size_t c = 0; c < colours.size(); ++c) {
        const std::uint32_t rgb = platform::kPalette[c];
        colours[c] = place(rgb >> 16, visual->red_mask) | place((rgb >> 8) & 0xFF, visual->green_mask) |
            place(rgb & 0xFF, visual->blue_mask);
    }

    // A ring of shared memory, as the game's presenter has: written on until full, with
    // a round trip before it starts from the front again.
    std::size_t largest = 0;
    // Finds the biggest showing in window pixels, where a 10 by 4 box at scale 2 counts 160. The
    // ring must hold any showing whole, because the loop below never splits one.
    for (const Showing& showing : schedule.showings) {
        std::size_t pixels = 0;
        for (const Box& box : showing.boxes)
            pixels += box.colours.size() * static_cast<std::size_t>(scale * scale);
        largest = std::max(largest, pixels);
    }
    const std::size_t ring = std::max(largest, std::size_t{1} << 18);
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, ring * 4, IPC_CREAT | 0600);
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    if (segment.shmid < 0 || XShmAttach(display, &segment) != True) {
        std::fprintf(stderr, "cannot share memory with the X server\n");
        return 1;
    }
    // The server must have attached before the segment is marked for removal. Once marked, it
    // disappears when both sides have let go, even if this process is killed.
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    auto* const memory = reinterpret_cast<std::uint32_t*>(segment.shmaddr);

    // Filled in by hand and reused for each box; obdata leads XShmPutImage to the shared segment.
    // Size, stride and data pointer are set just before each put.
    XImage image{};
    image.format = ZPixmap;
    image.depth = DefaultDepth(display, screen);
    image.bits_per_pixel = 32;
    image.byte_order = ImageByteOrder(display);
    image.obdata = reinterpret_cast<char*>(&segment);

    const std::int64_t start = now_nanos();
    std::size_t next = 0;
    for (std::int64_t round = 0;; ++round) {
        for (const Showing& showing : schedule.showings) {
            // Each moment is counted from the one start, so lateness does not add up. With a cycle
            // of 4,000,000, round 2 and a showing at 500, it is due 8,000,500 microseconds after
            // the start.
            sleep_until(start + (round * schedule.cycle + showing.at) * 1000);
            std::size_t pixels = 0;
            for (const Box& box : showing.boxes)
                pixels += box.colours.size() * static_cast<std::size_t>(scale * scale);
            // The server may still be reading earlier pixels. The round trip ends only when it has
            // handled every put so far, and then the front may be overwritten.
            if (next + pixels > ring) {
                XSync(display, False);
                next = 0;
            }
            for (const Box& box : showing.boxes) {
                const int w = box.width * scale, h = box.height * scale;
                std::uint32_t* const out = memory + next;
                for (int y = 0; y < box.height; ++y) {
                    // Each box row fills scale window rows of w pixels: for a box 10 wide at scale
                    // 2, w is 20 and row 3 begins at pixel 120. The first is spread, the others
                    // copied from it.
                    std::uint32_t* const first = out + static_cast<std::ptrdiff_t>(y) * scale * w;
                    const std::uint8_t* in =
                        &box.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.width)];
                    spread_row(in, box.width, scale, colours, first);
                    for (int copy = 1; copy < scale; ++copy)
                        std::copy_n(first, w, first + static_cast<std::ptrdiff_t>(copy) * w);
                }
                image.width = w;
                image.height = h;
                image.bytes_per_line = w * 4;
                image.data = reinterpret_cast<char*>(out);
                // False asks for no completion event, as the XSync at the wrap already tells when
                // the memory is free.
                XShmPutImage(display, window, gc, &image, 0, 0, box.left * scale, box.top * scale,
                             static_cast<unsigned>(w), static_cast<unsigned>(h), False);
                next += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
            }
            // Xlib buffers requests, so without this the showing could sit unsent through the next
            // sleep.
            XFlush(display);
        }
    }
}
