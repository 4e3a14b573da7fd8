#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/game.h"
#include "support/process.h"

namespace e2e {

// The Windows program under test: the one in the package scripts/build-windows.sh
// made (its fonts beside it), or $TICTACTOE_WINDOWS_EXE.
std::filesystem::path windows_program();

// A Wine prefix for the whole test program, made once (wineboot takes a while) for a
// home of its own whose Desktop and Pictures folders are the prefix's, and removed,
// its wineserver stopped, when the program ends.
class WinePrefix {
public:
    static WinePrefix& get();
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path desktop() const { return home_ / "Desktop"; }
    std::filesystem::path pictures() const { return home_ / "Pictures"; }
    // The roaming application data folder (%APPDATA%) of the prefix's user; empty before
    // wineboot made it.
    std::filesystem::path app_data() const;

    // What a Windows program started under Wine needs in its environment.
    std::map<std::string, std::optional<std::string>> env() const;

    // How the end-to-end tests' Game starts the Windows program.
    GameStart game_start() const;

    // Ends every program of the prefix (and its wineserver), as between two tests,
    // whose X servers differ.
    void stop_programs() const;

private:
    WinePrefix();

    TempDir dir_;
    std::filesystem::path home_;
    std::filesystem::path prefix_;
    bool ready_ = false;
};

bool have_wine();

}  // namespace e2e
