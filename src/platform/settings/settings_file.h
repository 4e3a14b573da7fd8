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
// one that cannot be read whole (a folder, a pipe, no permission, far too long, not UTF-8
// text, none of its lines a setting) gives them with one line on `errors`, and each bad
// line costs its own setting only, with one line naming the file and the line. Never
// fails.
SettingsText load_settings(const std::filesystem::path& file, std::ostream& errors);

// Writes the settings file whole, through a file beside it that is renamed into its place
// (the folder is made first), so that a run killed while it writes leaves the old file.
// As with the credits file, a link is followed to the file it names, and only a plain
// file its owner may write is replaced. Nothing is written that the next run would not
// read (longer than a settings file may be). False, with one line on `errors`, when it
// was not written.
bool save_settings(const std::filesystem::path& file, const SettingsText& settings, std::ostream& errors);

// What a run leaves in the settings file when it ends: the file as it stands now (another
// run may have written it meanwhile) with the settings this run changed over it (see
// remembered()), written by save_settings when that is other than the file holds. A file
// that cannot be read whole now is left exactly as it is, with one line on `errors`,
// "...; the settings were not saved". False when nothing could be written.
bool save_run_settings(const std::filesystem::path& file, const Settings& started, const Settings& ended, bool save,
                       std::ostream& errors);

}  // namespace platform
