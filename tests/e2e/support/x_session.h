#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace e2e {

// A screenshot of a window: its exact pixels as 0xRRGGBB.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// A private X server (Xvfb) for one test, with the tools that act on it: finding a
// window, focusing it, typing keys into it, taking screenshots.
class XSession {
public:
    // A screen of 1280x1024 in 24 bits unless told; fails the test (and leaves display()
    // empty) when the server won't start.
    explicit XSession(int width = 1280, int height = 1024, int depth = 24);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& display() const { return display_; }

    // Runs a window manager (openbox) on the server, for what needs one: full screen is
    // something a window asks its window manager for. False when there is none to run.
    bool start_window_manager();

    // The id of the visible window with this title, or this title and " - " and a hint
    // of what the game waits for, when there is one.
    std::optional<std::string> find_window(const std::string& title);
    bool focus(const std::string& window);
    // The window's title as the X server has it.
    std::string window_name(const std::string& window);
    // xdotool key names, e.g. "space", "shift+a", "Left", "Return", "1".
    void keys(const std::vector<std::string>& names);
    std::optional<Shot> shoot(const std::string& window, const std::filesystem::path& file);
    // Resizes the window as a user dragging its border would.
    void resize(const std::string& window, int width, int height);
    // Moves the window as a user dragging its title bar would.
    void move(const std::string& window, int x, int y);
    // Where the window's inside is on the screen, and its size; nothing when it cannot be told.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Geometry&) const = default;
    };
    std::optional<Geometry> geometry(const std::string& window);

private:
    std::map<std::string, std::optional<std::string>> env() const;

    TempDir dir_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> window_manager_;
    std::string display_;
};

// Whether the tools the end-to-end tests need are installed.
bool have_x_tools();
bool have_window_manager();

}  // namespace e2e
