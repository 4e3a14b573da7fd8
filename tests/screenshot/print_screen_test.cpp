// Print Screen in the real game, in a real X server: the picture lands in the pictures
// folder, holds exactly what the window shows, and the game never sees the key.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "platform/framebuffer.h"
#include "platform/png_file.h"
#include "support/process.h"
#include "support/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Shot;

// The window shows the 640x480 screen scaled by a whole number and centred.
struct Placement {
    int scale = 0, left = 0, top = 0;
};

Placement placement(const Shot& shot) {
    const int scale = std::min(shot.width / platform::Framebuffer::width, shot.height / platform::Framebuffer::height);
    return {scale, (shot.width - platform::Framebuffer::width * scale) / 2,
            (shot.height - platform::Framebuffer::height * scale) / 2};
}

// The colour the window shows for screen pixel (x, y): the middle of its square.
std::uint32_t screen_pixel(const Shot& shot, int x, int y) {
    const Placement p = placement(shot);
    return shot.at(p.left + x * p.scale + p.scale / 2, p.top + y * p.scale + p.scale / 2);
}

// Whether any pixel of the screen rectangle shows `colour`.
bool shows(const Shot& shot, int left, int top, int right, int bottom, std::uint32_t colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (screen_pixel(shot, x, y) == colour) return true;
        }
    }
    return false;
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

class PrintScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2e::have_x_tools()) GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
        session_ = std::make_unique<e2e::XSession>();
        fs::create_directories(home() / ".config");
        fs::create_directories(pictures());
        fs::create_directories(started_in());
        std::ofstream(home() / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    }

    fs::path home() const { return dir_.path() / "home"; }
    fs::path pictures() const { return home() / "Pictures"; }
    fs::path started_in() const { return dir_.path() / "run"; }

    // A shot of the window, once it shows the same picture twice in a row.
    std::optional<Shot> steady_shot(const std::string& window) {
        std::optional<Shot> last;
        for (int tries = 0; tries < 40; ++tries) {
            auto shot = session_->shoot(window, dir_.path() / "window.ppm");
            if (shot && last && shot->pixels == last->pixels) return shot;
            last = std::move(shot);
            std::this_thread::sleep_for(150ms);
        }
        return std::nullopt;
    }

    e2e::TempDir dir_;
    std::unique_ptr<e2e::XSession> session_;
};

TEST_F(PrintScreen, SavesTheExactScreenAndTheGameNeverSeesTheKey) {
    ASSERT_FALSE(session_->display().empty());
    e2e::Launch launch;
    launch.argv = {TTT_GAME};
    launch.env = {{"DISPLAY", session_->display()},
                  {"HOME", home().string()},
                  {"XDG_CONFIG_HOME", std::nullopt},
                  {"SDL_VIDEODRIVER", "x11"},
                  {"WAYLAND_DISPLAY", std::nullopt},
                  {"SDL_AUDIODRIVER", "dummy"},
                  {"LSAN_OPTIONS", "suppressions=" TTT_LSAN_SUPPRESSIONS ":print_suppressions=0:fast_unwind_on_malloc=0"}};
    launch.cwd = started_in();
    launch.stderr_file = dir_.path() / "game-stderr.txt";
    e2e::Process game(launch);

    std::optional<std::string> window;
    for (int tries = 0; tries < 100 && !window; ++tries) {
        std::this_thread::sleep_for(100ms);
        window = session_->find_window("Tic Tac Toe");
    }
    ASSERT_TRUE(window) << "no game window; the game said: " << e2e::read_file(launch.stderr_file);
    ASSERT_TRUE(session_->focus(*window));

    // Leave the title screen and wait for the move prompt, whoever opens: the game then
    // sits in a key read and the screen holds still.
    session_->keys({"space"});
    const std::uint32_t white = platform::kPalette[15];
    std::optional<Shot> before;
    for (int tries = 0; tries < 60; ++tries) {
        before = steady_shot(*window);
        if (before && shows(*before, 180, 250, 483, 257, white)) break;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(before && shows(*before, 180, 250, 483, 257, white)) << "the move prompt never showed";
    ASSERT_GE(placement(*before).scale, 1);
    ASSERT_TRUE(files_in(pictures()).empty());

    session_->keys({"Print"});
    std::vector<fs::path> saved;
    for (int tries = 0; tries < 100 && saved.empty(); ++tries) {
        std::this_thread::sleep_for(50ms);
        saved = files_in(pictures());
    }
    ASSERT_EQ(saved.size(), 1u) << "the game said: " << e2e::read_file(launch.stderr_file);
    EXPECT_TRUE(std::regex_match(saved[0].filename().string(),
                                 std::regex(R"(tictactoe-\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << saved[0];
    EXPECT_TRUE(files_in(started_in()).empty()) << "the picture belongs in the pictures folder only";

    // The picture is the screen itself, 640x480 in the 16 colours (read_png refuses
    // anything else), and the window shows it pixel for pixel.
    std::this_thread::sleep_for(200ms);  // the file is complete once the game has written it
    const auto picture = std::make_unique<platform::Framebuffer>(platform::read_png(saved[0]));
    int differ = 0;
    for (int y = 0; y < platform::Framebuffer::height; ++y) {
        for (int x = 0; x < platform::Framebuffer::width; ++x) {
            if (platform::kPalette[picture->at(x, y)] != screen_pixel(*before, x, y)) ++differ;
        }
    }
    EXPECT_EQ(differ, 0) << "pixels of the picture that the window does not show";

    // Had the key reached the game, its move entry would have taken it and printed its
    // value below the prompt. Nothing changed; a digit typed now does show.
    const auto after = steady_shot(*window);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->pixels == before->pixels) << "the screen changed after Print Screen";
    session_->keys({"1"});
    std::optional<Shot> typed;
    for (int tries = 0; tries < 20; ++tries) {
        typed = steady_shot(*window);
        if (typed && typed->pixels != before->pixels) break;
    }
    ASSERT_TRUE(typed);
    EXPECT_FALSE(typed->pixels == before->pixels) << "a digit key did not reach the game either";

    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_for(10s), 143);
    EXPECT_EQ(files_in(pictures()).size(), 1u);
}

}  // namespace
