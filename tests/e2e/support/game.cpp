/*
 * Starts the game as a child process in a throwaway folder and follows it from outside: its window
 * through the X session, its output through files. The constructor lays out folders and
 * environment and launches; show() has to succeed before the other window calls, because it fills
 * in window_, the id they pass on. The waits poll against a steady-clock deadline, and one that
 * runs out records a test failure besides returning false or nothing.
 */
#include "support/game.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/images/png_file.h"

namespace e2e {

std::filesystem::path game_program() { return TTT_GAME_PROGRAM; }

std::map<std::string, std::optional<std::string>> sanitizer_environment()
{
    return {{"LSAN_OPTIONS", "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0"}};
}
std::filesystem::path close_window_program() { return TTT_CLOSE_WINDOW_PROGRAM; }
std::filesystem::path replay_program() { return TTT_REPLAY_PROGRAM; }

Game::Game(XSession& x, const GameStart& start) : x_(x)
{
    drive_e_ = dir_.path() / "started-here";
    // Only the default home lies in dir_ and shares its removal; one passed in can serve several
    // games in turn.
    const auto home = start.home.empty() ? dir_.path() / "home" : start.home;
    desktop_ = home / "Desktop";
    std::filesystem::create_directories(drive_e_);
    std::filesystem::create_directories(desktop_);

    Launch launch;
    launch.argv = start.command.empty() ? std::vector<std::string>{game_program().string()} : start.command;
    // Appended after the whole command, so with a command of {"wine", "game.exe"} the arguments
    // still reach the game.
    launch.argv.insert(launch.argv.end(), start.arguments.begin(), start.arguments.end());
    launch.cwd = drive_e_;
    launch.stdout_file = dir_.path() / "stdout";
    launch.stderr_file = dir_.path() / "stderr";
    launch.env = {
        {"DISPLAY", x.display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", "x11"},
        {"SDL_AUDIODRIVER", "disk"},
        {"SDL_DISKAUDIOFILE", audio_file().string()},
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"TICTACTOE_SPEAK", std::nullopt},  // a player's own, kept out of the tests
    };
    // merge() leaves names already present alone, while the loop below assigns, so an entry in
    // start.env wins over both sets; nullopt there unsets the variable.
    launch.env.merge(sanitizer_environment());
    for (const auto& [name, value] : start.env) {
        launch.env[name] = value;
    }
    // process_ is declared after dir_ and so destroyed before it: the child is killed and reaped
    // before its folder is removed.
    process_ = std::make_unique<Process>(launch);
}

bool Game::show(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Looked at before the search, so a crash is reported at once with the game's stderr, not
        // as a timeout.
        if (!process_->running()) {
            ADD_FAILURE() << "the game ended before its window showed: " << errors();
            return false;
        }
        if (const auto found = x_.find_window("Tic Tac Toe")) {
            window_ = *found;
            return x_.focus(window_);
        }
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "no window in " << timeout.count() << " ms";
    return false;
}

bool Game::wait_for_title(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Outlives the loop so that the failure message can quote the last title read.
    std::string name;
    while (std::chrono::steady_clock::now() < end) {
        name = x_.window_name(window_);
        if (name == title) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "the window's title is \"" << name << "\", not \"" << title << "\"";
    return false;
}

std::optional<Screen> Game::screen()
{
    const auto file = dir_.path() / "shot.ppm";
    auto shot = x_.shoot(window_, file);
    if (!shot) {
        return std::nullopt;
    }
    return Screen(std::move(*shot));
}

std::optional<Screen> Game::wait_for(const std::string& what, const std::function<bool(const Screen&)>& ready,
                                     std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::optional<Screen> last;
    while (std::chrono::steady_clock::now() < end) {
        if (!process_->running()) {
            ADD_FAILURE() << "the game ended while waiting for " << what << ": " << errors();
            return std::nullopt;
        }
        if (auto shown = screen()) {
            if (ready(*shown)) {
                return shown;
            }
            // The newest picture that `ready` refused, saved as timed-out.png if time runs out.
            last = std::move(shown);
        }
        std::this_thread::sleep_for(50ms);
    }
    if (last) {
        keep(*last, "timed-out");
    }
    ADD_FAILURE() << "no " << what << " in " << timeout.count() << " ms";
    return std::nullopt;
}

void Game::keep(const Screen& screen, const std::string& name) const
{
    const auto frame = std::make_unique<platform::Framebuffer>(screen.as_frame());
    keep(*frame, name);
}

void Game::keep(const platform::Framebuffer& frame, const std::string& name) const
{
    platform::write_png(frame, dir_.path() / (name + ".png"));
}

}  // namespace e2e
