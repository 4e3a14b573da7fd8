// Print Screen's pictures: which folder, which name, and that the PNG holds the frame
// exactly, pixel for pixel through the palette.

#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/images/png_file.h"

namespace {

namespace fs = std::filesystem;
using platform::Framebuffer;

// A fresh home with its own config folder, and the current folder inside it, for
// each test; the environment is put back afterwards.
class ScreenshotTest : public ::testing::Test {
protected:
    // The old folder and variables are recorded before anything is changed, since TearDown can
    // only put back what was noted here.
    void SetUp() override
    {
        saved_cwd_ = fs::current_path();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TZ"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string because a later setenv may invalidate the pointer
            // getenv gave. The flag keeps an unset variable apart from one set to nothing, which
            // TearDown restores differently.
            saved_env_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        // mkdtemp writes the folder's real name over the six X's, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/ttt-screenshot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        fs::create_directories(home_ / ".config");
        fs::create_directories(root_ / "started-here");
        // The current folder is neither the home nor a folder in it, so a fall-back to the current
        // folder can't be mistaken for a picture folder found through $HOME.
        fs::current_path(root_ / "started-here");
        setenv("HOME", home_.c_str(), 1);
        // With this unset the lookup goes to .config under the temporary home. A value left over
        // from the machine running the tests would lead it to that user's own settings.
        unsetenv("XDG_CONFIG_HOME");
    }

    void TearDown() override
    {
        // The process leaves the temporary tree before it is deleted; otherwise later tests would
        // start in a folder that no longer exists.
        fs::current_path(saved_cwd_);
        for (const auto& e : saved_env_) {
            if (e.set) {
                setenv(e.name.c_str(), e.value.c_str(), 1);
            } else {
                unsetenv(e.name.c_str());
            }
        }
        // Restoring TZ alone may leave the C library with the zone a test chose, so it is made to
        // read the variable again.
        tzset();
        fs::remove_all(root_);
    }

    // Creates the config folder when needed and replaces an earlier user-dirs.dirs. The stream is
    // a temporary, so the file is closed by the end of the statement and a lookup right after it
    // sees the whole text.
    void write_user_dirs(const fs::path& config, const std::string& text)
    {
        fs::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }

    struct SavedEnv {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<SavedEnv> saved_env_;
    fs::path saved_cwd_, root_, home_;
};

// The name is built from local time, so the test fixes the zone first and then moves it under the
// same instant. Number 1 adds no suffix, while 2 and 12 are appended without padding.
TEST_F(ScreenshotTest, NamesCarryTheLocalTimeAndANumberAfterTheFirst)
{
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1797953401;  // 2026-12-22 15:30:01 UTC
    EXPECT_EQ(platform::sdl::screenshot_name(when, 1), "tictactoe-2026-12-22-153001.png");
    EXPECT_EQ(platform::sdl::screenshot_name(when, 2), "tictactoe-2026-12-22-153001-2.png");
    EXPECT_EQ(platform::sdl::screenshot_name(when, 12), "tictactoe-2026-12-22-153001-12.png");
    // In a POSIX zone string a positive offset lies west of Greenwich, so 15:30:01 UTC becomes
    // 10:30:01 here.
    setenv("TZ", "EST5", 1);  // five hours behind, no summer time
    tzset();
    EXPECT_EQ(platform::sdl::screenshot_name(when, 1), "tictactoe-2026-12-22-103001.png");
}

// Each case writes one config text and asks for the folder. A line that can't be used gives the
// folder the test runs in, not an error or an empty path.
TEST_F(ScreenshotTest, PicturesFolderComesFromUserDirsElseTheCurrentFolder)
{
    // Only these three targets are created. Nope and Gone in the cases below stay absent on
    // purpose.
    fs::create_directories(home_ / "Pictures");
    fs::create_directories(home_ / "My \"Shots\"");
    fs::create_directories(root_ / "elsewhere");
    const fs::path here = root_ / "started-here";
    struct Case {
        const char* what;
        std::string user_dirs;  // empty: no user-dirs.dirs at all
        fs::path expected;
    };
    const Case cases[] = {
        {"no user-dirs.dirs", "", here},
        {"$HOME form", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home_ / "Pictures"},
        {"absolute form", "XDG_PICTURES_DIR=\"" + (root_ / "elsewhere").string() + "\"\n", root_ / "elsewhere"},
        {"escaped quotes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"\n", home_ / "My \"Shots\""},
        {"comment and blanks", "# XDG_PICTURES_DIR=\"$HOME/Nope\"\n\n  XDG_PICTURES_DIR=\"$HOME/Pictures\"  \n",
         home_ / "Pictures"},
        {"the last one wins", "XDG_PICTURES_DIR=\"$HOME/Nope\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
         home_ / "Pictures"},
        {"folder missing", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", here},
        {"not $HOME itself", "XDG_PICTURES_DIR=\"$HOMEPictures\"\n", here},
        {"relative path", "XDG_PICTURES_DIR=\"Pictures\"\n", here},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", here},
        {"another key only", "XDG_DESKTOP_DIR=\"$HOME/Pictures\"\n", here},
    };
    for (const auto& c : cases) {
        // The previous case's file has to go first, because a case with empty text writes none and
        // would otherwise read the old one.
        fs::remove(home_ / ".config" / "user-dirs.dirs");
        if (!c.user_dirs.empty())
            write_user_dirs(home_ / ".config", c.user_dirs);
        EXPECT_EQ(platform::sdl::pictures_folder(), c.expected) << c.what;
    }
}

TEST_F(ScreenshotTest, XdgConfigHomeIsWhereUserDirsIsRead)
{
    // Both folders exist and both config files are valid, so the result depends only on which
    // config folder is read.
    fs::create_directories(home_ / "Pictures");
    fs::create_directories(home_ / "Bilder");
    write_user_dirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    write_user_dirs(root_ / "config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    EXPECT_EQ(platform::sdl::pictures_folder(), home_ / "Bilder");
}

TEST_F(ScreenshotTest, SavesTheFrameExactlyAndNeverReplacesAPicture)
{
    fs::create_directories(home_ / "Pictures");
    write_user_dirs(home_ / ".config", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    // A framebuffer holds a whole screen of pixels, so it is kept on the heap and not on the
    // test's stack.
    auto frame = std::make_unique<Framebuffer>();
    for (int y = 0; y < Framebuffer::height; ++y) {
        for (int x = 0; x < Framebuffer::width; ++x) {
            // The pattern differs along x and y, so swapped axes or a shifted row would show. For
            // example x=8, y=0 gives 1, and x=3, y=5 gives 0+1+15=16, which wraps to 0.
            frame->set(x, y, static_cast<std::uint8_t>((x / 7 + y / 5 + x * y) % 16));
        }
    }

    const fs::path first = platform::sdl::save_screenshot(*frame);
    // An empty path is how save_screenshot reports failure, so nothing below may use the path
    // until this holds.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.parent_path(), home_ / "Pictures");
    EXPECT_TRUE(first.filename().string().starts_with("tictactoe-")) << first;

    // read_png refuses a picture of another size or with a colour outside the 16.
    const auto saved = std::make_unique<Framebuffer>(platform::read_png(first));
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not two full
    // pixel arrays.
    EXPECT_TRUE(saved->pixels == frame->pixels) << "the picture is not the frame";

    // Taken again at once, usually within the same second: a second file, the first kept.
    frame->pixels.fill(4);
    const fs::path second = platform::sdl::save_screenshot(*frame);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    // The frame is all colour 4 by now, so the first file is compared with the copy read back
    // earlier. Had the second save overwritten it, the two would differ.
    EXPECT_TRUE(platform::read_png(first).pixels == saved->pixels) << "the first picture changed";
    EXPECT_TRUE(platform::read_png(second).pixels == frame->pixels);
}

TEST_F(ScreenshotTest, AFolderThatCannotBeWrittenGivesNoPicture)
{
    // Not even root may create files in /proc.
    write_user_dirs(home_ / ".config", "XDG_PICTURES_DIR=\"/proc/self\"\n");
    // The folder exists, so the lookup must accept it. Were it to fall back to the current folder,
    // the save below would succeed and prove nothing about an unwritable folder.
    ASSERT_EQ(platform::sdl::pictures_folder(), "/proc/self");
    const auto frame = std::make_unique<Framebuffer>();
    EXPECT_TRUE(platform::sdl::save_screenshot(*frame).empty());
}

// Print Screen, whatever is held with it, and Ctrl+F5 take a picture; the rest are
// keys for the game.
TEST(ScreenshotKey, IsPrintScreenOrCtrlF5)
{
    struct Case {
        const char* name;
        SDL_Scancode code;
        Uint16 mod;
        bool screenshot;
    };
    // Print Screen counts with the modifiers tried here, but F5 needs a Ctrl, left or right. Num
    // Lock is a modifier bit too, so the mask can't simply be compared for equality with Ctrl.
    const Case cases[] = {
        {"Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, true},
        {"Alt+Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_LALT, true},
        {"Shift+Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_LSHIFT, true},
        {"left Ctrl+F5", SDL_SCANCODE_F5, KMOD_LCTRL, true},
        {"right Ctrl+F5", SDL_SCANCODE_F5, KMOD_RCTRL, true},
        {"Ctrl+F5 with Num Lock on", SDL_SCANCODE_F5, KMOD_LCTRL | KMOD_NUM, true},
        {"F5", SDL_SCANCODE_F5, KMOD_NONE, false},
        {"F5 with Num Lock on", SDL_SCANCODE_F5, KMOD_NUM, false},
        {"Alt+F5", SDL_SCANCODE_F5, KMOD_LALT, false},
        {"Shift+F5", SDL_SCANCODE_F5, KMOD_LSHIFT, false},
        {"Ctrl+F6", SDL_SCANCODE_F6, KMOD_LCTRL, false},
        {"Ctrl+5", SDL_SCANCODE_5, KMOD_LCTRL, false},
    };
    for (const Case& c : cases) {
        // Zeroed for each case, so only the scancode and the modifiers set below can affect the
        // answer.
        SDL_Keysym key{};
        key.scancode = c.code;
        key.mod = c.mod;
        EXPECT_EQ(platform::sdl::is_screenshot_key(key), c.screenshot) << c.name;
    }
}

}  // namespace
