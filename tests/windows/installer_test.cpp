#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e.h"
#include "wine.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWine = "/usr/bin/wine";
constexpr const char* kUninstallKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TicTacToe)";

// The installer scripts/build-windows.sh makes beside the zip, or $TICTACTOE_WINDOWS_SETUP.
fs::path setup_program()
{
    if (const char* own = std::getenv("TICTACTOE_WINDOWS_SETUP"); own != nullptr && *own != '\0') {
        return own;
    }
    return TTT_WINDOWS_SETUP;
}

// The prefix's user folder (Wine names the user after the Unix one).
fs::path windows_user() { return WinePrefix::get().app_data().parent_path().parent_path(); }

fs::path install_folder() { return windows_user() / "AppData" / "Local" / "Programs" / "TicTacToe"; }
fs::path start_menu_shortcut()
{
    return WinePrefix::get().app_data() / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Tic Tac Toe.lnk";
}
fs::path documents() { return fs::canonical(windows_user() / "Documents"); }
fs::path settings_file() { return WinePrefix::get().app_data() / "TicTacToe" / "tictactoe.ini"; }

CommandResult wine(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout = 60s)
{
    std::vector<std::string> command{kWine};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto env = WinePrefix::get().env();
    env["DISPLAY"] = std::nullopt;
    return run_command(command, env, timeout);
}

// The game as a player installs it: the setup run silently for the user alone (no
// administrator), then started from its Start menu shortcut.
class FromTheInstaller : public GameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(have_wine()) << "needs Wine (scripts/install-deps.sh windows)";
        ASSERT_TRUE(fs::is_regular_file(setup_program()))
            << setup_program() << " is not built (scripts/build-windows.sh)";
        ASSERT_TRUE(WinePrefix::get().ready()) << "wineboot failed";
        ASSERT_FALSE(WinePrefix::get().app_data().empty()) << "no %APPDATA% in the prefix";
        fs::remove_all(settings_file().parent_path());
        fs::remove(documents() / "TicTacToe.txt");
        fs::remove(WinePrefix::get().desktop() / "TicTacToe.txt");

        const auto installed = wine({setup_program().string(), "/S"}, 120s);
        ASSERT_EQ(installed.code, 0) << installed.out;
        WinePrefix::get().stop_programs();
        for (const char* file :
             {"tictactoe.exe", "README.txt", "fonts/scriptc.jhf", "fonts/timesr.jhf", "uninstall.exe"}) {
            ASSERT_TRUE(fs::is_regular_file(install_folder() / file)) << file << " is not installed";
        }
        ASSERT_TRUE(fs::is_regular_file(start_menu_shortcut())) << "no Start menu shortcut";
        GameTest::SetUp();
    }

    void TearDown() override
    {
        GameTest::TearDown();
        WinePrefix::get().stop_programs();
    }

    // `start` opens the shortcut as Explorer does, in the shortcut's working folder. It
    // cannot wait for a program started through a shortcut, so the run lasts as long as
    // the prefix's programs do (wineserver -w); the game's own exit code is not seen.
    GameStart game_start() const override
    {
        GameStart start = WinePrefix::get().game_start();
        start.command = {"/bin/sh", "-c", "/usr/bin/wine start /unix \"$1\" && exec /usr/bin/wineserver -w", "sh",
                         start_menu_shortcut().string()};
        return start;
    }
};

TEST_F(FromTheInstaller, PlaysFromItsShortcutInDocumentsThenUninstallsKeepingTheUsersFiles)
{
    // Apps & features lists it, with its uninstaller.
    const auto listed = wine({"reg", "query", kUninstallKey});
    ASSERT_EQ(listed.code, 0) << listed.out;
    for (const char* value : {"DisplayName    REG_SZ    Tic Tac Toe", "DisplayVersion", "uninstall.exe\" /S",
                              "InstallLocation", "Publisher"}) {
        EXPECT_NE(listed.out.find(value), std::string::npos) << value << " in: " << listed.out;
    }

    ASSERT_TRUE(play_to_the_end());
    // The shortcut starts the game in Documents: that is where the credits file goes.
    const fs::path credits = documents() / "TicTacToe.txt";
    ASSERT_TRUE(fs::is_regular_file(credits)) << "no credits file in " << documents();
    ASSERT_TRUE(fs::is_regular_file(WinePrefix::get().desktop() / "TicTacToe.txt"));
    EXPECT_FALSE(fs::exists(install_folder() / "TicTacToe.txt")) << "written into the program's folder";
    WinePrefix::get().stop_programs();

    // The user's own files, as they are before the uninstall.
    if (!fs::exists(settings_file())) {
        fs::create_directories(settings_file().parent_path());
        std::ofstream(settings_file()) << "fullscreen = no\n";
    }
    const std::string settings = read_file(settings_file());
    const std::string credits_text = read_file(credits);

    // The quiet uninstall Apps & features would run. NSIS's uninstaller copies itself
    // away and returns at once: the removal is waited for.
    const auto uninstalled = wine({(install_folder() / "uninstall.exe").string(), "/S"});
    ASSERT_EQ(uninstalled.code, 0) << uninstalled.out;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (fs::exists(install_folder()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
    }
    WinePrefix::get().stop_programs();
    EXPECT_FALSE(fs::exists(install_folder())) << "the program's folder is left";
    EXPECT_FALSE(fs::exists(start_menu_shortcut())) << "the shortcut is left";
    EXPECT_NE(wine({"reg", "query", kUninstallKey}).code, 0) << "Apps & features still lists it";

    EXPECT_EQ(read_file(settings_file()), settings) << "the settings were touched";
    EXPECT_EQ(read_file(credits), credits_text) << "the credits file was touched";
    EXPECT_TRUE(fs::is_regular_file(WinePrefix::get().desktop() / "TicTacToe.txt"));
}

}  // namespace
}  // namespace e2e
