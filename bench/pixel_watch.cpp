// Watches a few columns of a window's pixels from outside the program that draws them,
// as a person would see them: every millisecond it reads the columns from the X server
// and prints the moment (microseconds on the clock of the game's wait trace) and, for
// each column, one character a screen pixel: 1 where it is white.
//
// Usage: tictactoe-bench-pixels [--raw-clock] WINDOW SECONDS X,X,... TOP BOTTOM
// WINDOW is the X window id; X, TOP and BOTTOM are in the game's 640x480 screen
// pixels (TOP to BOTTOM inclusive), placed in the window as the game places its
// picture: the largest whole multiple that fits, in the middle.
// The game's steady clock is CLOCK_MONOTONIC; under Wine it is CLOCK_MONOTONIC_RAW
// (Wine's performance counter, which a Windows program's steady clock reads), and
// --raw-clock says so. The two drift apart as NTP slews the first: here by 263 ms half
// an hour after the machine started, more than two rain frames.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

clockid_t game_clock = CLOCK_MONOTONIC;

long long micros_now()
{
    timespec now{};
    clock_gettime(game_clock, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

std::vector<int> numbers(const std::string& list)
{
    std::vector<int> all;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        all.push_back(std::stoi(list.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return all;
}

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

int main(int argc, char* argv[])
{
    const char* program = argv[0];
    if (argc > 1 && std::strcmp(argv[1], "--raw-clock") == 0) {
        game_clock = CLOCK_MONOTONIC_RAW;
        --argc;
        ++argv;
    }
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s [--raw-clock] WINDOW SECONDS X,X,... TOP BOTTOM\n", program);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    const std::vector<int> columns = numbers(argv[3]);
    const int top = std::atoi(argv[4]);
    const int bottom = std::atoi(argv[5]);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pixel_watch: no display\n");
        return 1;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "pixel_watch: no window %s\n", argv[1]);
        return 1;
    }
    const int scale = std::max(1, std::min(attributes.width / kScreenWidth, attributes.height / kScreenHeight));
    const int left = (attributes.width - kScreenWidth * scale) / 2;
    const int upper = (attributes.height - kScreenHeight * scale) / 2;
    const int rows = bottom - top + 1;

    std::string line;
    const long long end = micros_now() + static_cast<long long>(seconds * 1e6);
    long long next = micros_now();
    while (next < end) {
        const long long at = micros_now();
        line = std::to_string(at);
        for (const int x : columns) {
            // The middle of each screen pixel, one column of window pixels.
            std::unique_ptr<XImage, ImageDeleter> image(
                XGetImage(display, window, left + x * scale + scale / 2, upper + top * scale, 1,
                          static_cast<unsigned>(rows * scale), AllPlanes, ZPixmap));
            if (!image) {
                std::fprintf(stderr, "pixel_watch: the window cannot be read\n");
                return 1;
            }
            line += ' ';
            for (int y = 0; y < rows; ++y)
                line += (XGetPixel(image.get(), 0, y * scale + scale / 2) & 0xFFFFFF) == 0xFFFFFF ? '1' : '0';
        }
        std::puts(line.c_str());
        next += 1000;
        if (const long long now = micros_now(); now < next)
            std::this_thread::sleep_for(std::chrono::microseconds(next - now));
        else
            next = now;
    }
    XCloseDisplay(display);
    return 0;
}
