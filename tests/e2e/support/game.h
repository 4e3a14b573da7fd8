#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/screen.h"
#include "support/x_session.h"

namespace e2e {

// How a game is started: by default the program this build made, with a home of its
// own; the tests of the Windows build start its .exe under Wine, in a Wine prefix made
// for a home they share.
struct GameStart {
    std::vector<std::string> command;  // empty: game_program()
    std::vector<std::string> arguments;  // the game's command line
    std::map<std::string, std::optional<std::string>> env;  // over the game's own
    std::filesystem::path home;  // empty: a fresh one
};

// The real game, started in a folder of its own (drive E:) with a home of its own
// (the desktop folder is ~/Desktop), on a private X server, its sound going to a file;
// with `arguments` on its command line.
class Game {
public:
    explicit Game(XSession& x, const GameStart& start = {});

    const std::filesystem::path& drive_e() const { return drive_e_; }
    const std::filesystem::path& desktop() const { return desktop_; }
    std::filesystem::path audio_file() const { return dir_.path() / "speaker.raw"; }
    std::string output() const { return read_file(dir_.path() / "stdout"); }
    std::string errors() const { return read_file(dir_.path() / "stderr"); }
    Process& process() { return *process_; }
    const std::string& window() const { return window_; }

    // Waits for the window to be shown and gives it the keyboard; false if it never was.
    bool show(std::chrono::milliseconds timeout = 30s);

    std::optional<Screen> screen();
    // Screenshots until `ready` holds for one; fails the test and returns nothing when
    // none did in time or the game ended.
    std::optional<Screen> wait_for(const std::string& what, const std::function<bool(const Screen&)>& ready,
                                   std::chrono::milliseconds timeout = 30s);

    void keys(const std::vector<std::string>& names) { x_.keys(names); }
    void resize(int width, int height) { x_.resize(window_, width, height); }
    void move(int x, int y) { x_.move(window_, x, y); }
    std::optional<XSession::Geometry> geometry() { return x_.geometry(window_); }
    // Waits until the window's title is `title`; fails the test when it is not in time.
    bool wait_for_title(const std::string& title, std::chrono::milliseconds timeout = 20s);

    // Keeps a picture of `screen` in the test's folder, which a failing test leaves.
    void keep(const Screen& screen, const std::string& name) const;
    void keep(const platform::Framebuffer& frame, const std::string& name) const;

private:
    XSession& x_;
    TempDir dir_;
    std::filesystem::path drive_e_;
    std::filesystem::path desktop_;
    std::unique_ptr<Process> process_;
    std::string window_;
};

// What a game process needs in its environment under the sanitizers: the leak check
// ignores the libraries' own lasting allocations (see lsan.supp).
std::map<std::string, std::optional<std::string>> sanitizer_environment();

// Where the build put the programs under test.
std::filesystem::path game_program();
std::filesystem::path close_window_program();
std::filesystem::path replay_program();

}  // namespace e2e
