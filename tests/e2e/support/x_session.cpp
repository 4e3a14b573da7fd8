/*
 * Runs a private Xvfb server, with a window manager on request, and works the windows on it by
 * running xdotool, import and xprop as separate programs. The constructor lets Xvfb pick a display
 * number and stores it in display_; env() hands it to the tools, so the other calls depend on that
 * start having succeeded. Windows are known by the id string find_window() returns. A screenshot
 * goes through a PPM file, which read_ppm() turns into packed pixels.
 */
#include "support/x_session.h"

#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace e2e {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kImport = "/usr/bin/import";
constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr const char* kXprop = "/usr/bin/xprop";

// Reads the display number Xvfb writes to its -displayfd descriptor once it is ready.
std::string read_display_number(int fd, std::chrono::milliseconds timeout)
{
    std::string number;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{fd, POLLIN, 0};
        // Waits 100 ms at most, so the deadline is checked regularly even while nothing arrives.
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero is end of file: no write end is open any more, so no number can still come.
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
        // The number may come in pieces, and only the newline shows it is whole: "1" and then
        // "2\n" give "12".
        if (number.find('\n') != std::string::npos) {
            number.erase(number.find('\n'));
            return number;
        }
    }
    return {};
}

// A binary PPM (P6) with 8-bit samples.
std::optional<Shot> read_ppm(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Exactly one whitespace byte parts the header from the pixels. Skipping whitespace in general
    // would also swallow first pixel bytes that happen to have such a value.
    in.get();
    if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // A read that falls short sets the fail bit, so a truncated file is refused.
    if (!in) {
        return std::nullopt;
    }
    Shot shot{width, height, {}};
    shot.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t k = 0; k < shot.pixels.size(); ++k) {
        // Packs a pixel as 0xRRGGBB: the bytes 255, 85, 0 become 0xFF5500.
        shot.pixels[k] = (std::uint32_t{rgb[3 * k]} << 16) | (std::uint32_t{rgb[3 * k + 1]} << 8) | rgb[3 * k + 2];
    }
    return shot;
}

}  // namespace

bool have_x_tools()
{
    // Openbox is not among these, as only start_window_manager() needs it; have_window_manager()
    // asks for it.
    for (const char* tool : {kXvfb, kXdotool, kImport}) {
        if (::access(tool, X_OK) != 0) {
            return false;
        }
    }
    return true;
}

bool have_window_manager() { return ::access(kOpenbox, X_OK) == 0; }

XSession::XSession(int width, int height, int depth)
{
    int ends[2];
    // Close-on-exec keeps both ends out of other programs started from here; inherit_fd below
    // makes the exception for the server's write end.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    // No auto-repeat (-r): on a busy machine the key release xdotool sends can come
    // later than the repeat delay, and the game would read a key twice.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    Launch launch;
    // With -displayfd the server finds a free display number itself, so sessions running side by
    // side do not collide. -noreset stops it from resetting when its last client leaves, which
    // would happen between short xdotool calls.
    launch.argv = {kXvfb,      "-displayfd", std::to_string(ends[1]), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", "-r"};
    launch.stderr_file = dir_.path() / "xvfb.log";
    launch.inherit_fd = ends[1];
    server_ = std::make_unique<Process>(launch);
    ::close(ends[1]);
    // This process has closed its own write end by now, so if Xvfb dies the read meets end of file
    // at once instead of waiting out the 20 s.
    const std::string number = read_display_number(ends[0], 20s);
    ::close(ends[0]);
    if (number.empty()) {
        ADD_FAILURE() << "Xvfb did not start: " << read_file(dir_.path() / "xvfb.log");
        return;
    }
    display_ = ":" + number;
}

XSession::~XSession()
{
    // The window manager goes first, while the server it is connected to still runs. Each gets
    // SIGTERM and 5 s to clean up, then is killed; either pointer is null if that program was
    // never started.
    if (window_manager_) {
        window_manager_->signal(SIGTERM);
        if (!window_manager_->wait_for(5s)) {
            window_manager_->kill_and_wait();
        }
    }
    if (server_) {
        server_->signal(SIGTERM);
        if (!server_->wait_for(5s)) {
            server_->kill_and_wait();
        }
    }
}

bool XSession::start_window_manager()
{
    // Openbox claims the screen (_NET_SUPPORTING_WM_CHECK) early in its start, and a
    // window mapped between then and the end of its start is never shown: it stays
    // unmapped for good. The end of its start is when it runs its --startup command,
    // which marks the root window here.
    constexpr const char* kReady = "_E2E_WINDOW_MANAGER_READY";
    Launch launch;
    // The --startup command travels as one argument. In it, -f declares the property an 8-bit
    // string, a format xprop has to know before it can set a property of its own naming.
    launch.argv = {kOpenbox, "--sm-disable", "--startup",
                   std::string(kXprop) + " -root -f " + kReady + " 8s -set " + kReady + " yes"};
    launch.env = env();
    launch.env["HOME"] = dir_.path().string();  // its own settings: none
    launch.env["XDG_CONFIG_HOME"] = (dir_.path() / "config").string();
    launch.stderr_file = dir_.path() / "openbox.log";
    window_manager_ = std::make_unique<Process>(launch);
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && window_manager_->running()) {
        const auto root = run_command({kXprop, "-root", kReady}, env());
        // xprop also exits with 0 when the property does not exist, so the printed value decides.
        if (root.code == 0 && root.out.find("\"yes\"") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "the window manager did not start: " << read_file(dir_.path() / "openbox.log");
    return false;
}

std::map<std::string, std::optional<std::string>> XSession::env() const { return {{"DISPLAY", display_}}; }

std::optional<std::string> XSession::find_window(const std::string& title)
{
    // The title is put into a regular expression as it stands. "Tic Tac Toe" matches that title
    // alone or followed by " - " and more, but not "My Tic Tac Toe".
    const auto found = run_command({kXdotool, "search", "--onlyvisible", "--name", "^" + title + "( - .*)?$"}, env());
    if (found.code != 0) {
        return std::nullopt;
    }
    // One id is printed per line and the first is taken; with no newline, substr() takes the whole
    // output.
    const std::size_t end = found.out.find('\n');
    std::string id = found.out.substr(0, end);
    if (id.empty()) {
        return std::nullopt;
    }
    return id;
}

std::string XSession::window_name(const std::string& window)
{
    std::string name = run_command({kXdotool, "getwindowname", window}, env()).out;
    // Game::wait_for_title() compares for equality, so the newline ending the tool's output has to
    // go.
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

bool XSession::focus(const std::string& window)
{
    return run_command({kXdotool, "windowfocus", "--sync", window}, env()).code == 0;
}

void XSession::keys(const std::vector<std::string>& names)
{
    // No window is named, so the keys go to whichever has the focus: focus() comes first. The
    // delay is in milliseconds between keystrokes.
    std::vector<std::string> argv = {kXdotool, "key", "--delay", "40"};
    argv.insert(argv.end(), names.begin(), names.end());
    const auto sent = run_command(argv, env());
    EXPECT_EQ(sent.code, 0) << "xdotool key failed";
}

void XSession::resize(const std::string& window, int width, int height)
{
    const auto resized =
        run_command({kXdotool, "windowsize", "--sync", window, std::to_string(width), std::to_string(height)}, env());
    EXPECT_EQ(resized.code, 0) << "xdotool windowsize failed";
}

void XSession::move(const std::string& window, int x, int y)
{
    const auto moved =
        run_command({kXdotool, "windowmove", "--sync", window, std::to_string(x), std::to_string(y)}, env());
    EXPECT_EQ(moved.code, 0) << "xdotool windowmove failed";
}

std::optional<XSession::Geometry> XSession::geometry(const std::string& window)
{
    // --shell prints WINDOW=, X=, Y=, WIDTH=, HEIGHT= and SCREEN= lines.
    const auto told = run_command({kXdotool, "getwindowgeometry", "--shell", window}, env());
    if (told.code != 0) {
        return std::nullopt;
    }
    Geometry geometry;
    int found = 0;
    std::istringstream lines(told.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        // WINDOW and SCREEN lines get a null pointer and are passed over; "WIDTH=640" stores 640
        // in geometry.width.
        int* const field = name == "X" ? &geometry.x
            : name == "Y"              ? &geometry.y
            : name == "WIDTH"          ? &geometry.width
            : name == "HEIGHT"         ? &geometry.height
                                       : nullptr;
        if (field != nullptr) {
            *field = std::stoi(line.substr(equals + 1));
            ++found;
        }
    }
    // Fewer than four means a field was never filled in, so no half-read geometry is returned.
    if (found != 4) {
        return std::nullopt;
    }
    return geometry;
}

std::optional<Shot> XSession::shoot(const std::string& window, const std::filesystem::path& file)
{
    // An 8-bit depth gives the maximum sample value of 255 that read_ppm() insists on, and the
    // "ppm:" prefix sets the format whatever the file is called.
    const auto taken = run_command({kImport, "-window", window, "-depth", "8", "ppm:" + file.string()}, env());
    if (taken.code != 0) {
        return std::nullopt;
    }
    return read_ppm(file);
}

}  // namespace e2e
