#pragma once

#include <filesystem>
#include <ostream>

#include "platform/settings/settings.h"

namespace platform {

// The settings file: tictactoe/tictactoe.ini in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config; on Windows TicTacToe\tictactoe.ini in %APPDATA%).
// Empty when the user has no such folder.
std::filesystem::path settings_path();

// Reads the settings file. A file that is not there gives the defaults without a word;
// one that cannot be read (a folder, a pipe, no permission, far too long) gives them with
// one line on `errors`, and each bad line costs its own setting only, with one line
// naming the file and the line. Never fails.
SettingsText load_settings(const std::filesystem::path& file, std::ostream& errors);

// Writes the settings file whole, through a file beside it that is renamed into its place
// (the folder is made first), so that a run killed while it writes leaves the old file.
// False, with one line on `errors`, when it could not be written.
bool save_settings(const std::filesystem::path& file, const SettingsText& settings, std::ostream& errors);

}  // namespace platform
