/*
 * Runs a Windows program under Wine in a throwaway prefix shared by the whole process. The first
 * get() lays out a home folder, boots the prefix and records whether that worked. After that,
 * env() supplies the one environment that the boot, the game's start and the wineserver calls
 * share, so all of them reach the same prefix.
 */
#include "wine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace e2e {

namespace {

constexpr const char* kWine = "/usr/bin/wine";
constexpr const char* kWineboot = "/usr/bin/wineboot";
constexpr const char* kWineserver = "/usr/bin/wineserver";

}  // namespace

std::filesystem::path windows_program()
{
    // A variable set to an empty string counts as unset.
    if (const char* own = std::getenv("TICTACTOE_WINDOWS_EXE"); own != nullptr && *own != '\0') {
        return own;
    }
    return TTT_WINDOWS_PROGRAM;
}

bool have_wine()
{
    for (const char* tool : {kWine, kWineboot, kWineserver}) {
        if (!std::filesystem::exists(tool)) {
            return false;
        }
    }
    return true;
}

WinePrefix& WinePrefix::get()
{
    static WinePrefix prefix;
    return prefix;
}

WinePrefix::WinePrefix()
{
    home_ = dir_.path() / "home";
    prefix_ = dir_.path() / "prefix";
    // The folders and user-dirs.dirs have to be there before wineboot, which reads them while it
    // makes the prefix.
    std::filesystem::create_directories(desktop());
    std::filesystem::create_directories(pictures());
    std::filesystem::create_directories(home_ / "Documents");
    std::filesystem::create_directories(home_ / ".config");
    // Wine's shell folders follow the XDG ones when it makes the prefix.
    std::ofstream(home_ / ".config" / "user-dirs.dirs")
        << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    auto boot_env = env();
    boot_env["DISPLAY"] = std::nullopt;
    const auto booted = run_command({kWineboot, "-i"}, boot_env, 120s);
    // A failed boot doesn't throw; callers learn of it from ready().
    ready_ = booted.code == 0;
    stop_programs();
}

// The body runs before dir_ is destroyed, so the programs are stopped while their prefix still
// exists.
WinePrefix::~WinePrefix() { stop_programs(); }

std::map<std::string, std::optional<std::string>> WinePrefix::env() const
{
    return {
        {"WINEPREFIX", prefix_.string()},
        {"WINEDEBUG", "-all"},
        // No Mono and no Gecko to install offline; no menu entries for the test's user.
        {"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=d"},
        {"HOME", home_.string()},
        {"XDG_CONFIG_HOME", std::nullopt},
    };
}

GameStart WinePrefix::game_start() const
{
    GameStart start;
    start.command = {kWine, windows_program().string()};
    start.env = env();
    start.env["SDL_VIDEODRIVER"] = std::nullopt;  // Windows' own
    start.home = home_;
    return start;
}

void WinePrefix::stop_programs() const
{
    // -k only tells the wineserver to quit; -w then waits until it has gone.
    run_command({kWineserver, "-k"}, env(), 30s);
    run_command({kWineserver, "-w"}, env(), 30s);
}

std::filesystem::path WinePrefix::app_data() const
{
    // Wine names the prefix's user after the Unix one; Public is everybody's.
    std::error_code error;
    // With error passed, a missing users folder gives an empty loop instead of an exception, and
    // the result is an empty path.
    for (const auto& user : std::filesystem::directory_iterator(prefix_ / "drive_c" / "users", error)) {
        if (user.path().filename() != "Public" && std::filesystem::is_directory(user.path() / "AppData" / "Roaming")) {
            return user.path() / "AppData" / "Roaming";
        }
    }
    return {};
}

}  // namespace e2e
