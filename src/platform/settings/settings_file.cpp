#include "platform/settings/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos/replacement.h"
#include "platform/system/user_folders.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// A settings file is a dozen short lines; anything this long is not one. What the game
// writes stays within it too, so that the next run reads it.
constexpr std::uintmax_t kLongestFile = std::uintmax_t{64} * 1024;

#ifdef _WIN32
constexpr const char* kFolder = "TicTacToe";
#else
constexpr const char* kFolder = "tictactoe";
#endif

// The file's whole text, or why it cannot be had. A file that is not there is no fault:
// its text is empty.
struct WholeFile {
    bool there = false;
    std::string text;
    std::string unread;  // the reason it could not be read whole; empty when it was
};

WholeFile read_whole(const fs::path& file)
{
    WholeFile read;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return read;
    read.there = true;
    // A pipe would wait for a writer for ever, a device could be endless.
    if (error || !fs::is_regular_file(status)) {
        read.unread = error ? error.message() : fs::is_directory(status) ? "is a folder" : "not a plain file";
        return read;
    }
    const auto too_long = "longer than " + std::to_string(kLongestFile) + " bytes, not a settings file";
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error && size > kLongestFile) {
        read.unread = too_long;
        return read;
    }
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (in.is_open()) {
        // One byte past the limit tells a file that grew meanwhile.
        read.text.resize(kLongestFile + 1);
        in.read(read.text.data(), static_cast<std::streamsize>(read.text.size()));
        read.text.resize(in.bad() ? 0 : static_cast<std::size_t>(in.gcount()));
    }
    if (!in.is_open() || in.bad()) {
        read.unread = std::strerror(errno != 0 ? errno : EIO);
    } else if (read.text.size() > kLongestFile) {
        read.unread = too_long;
    } else if (const auto wrong = not_settings_text(read.text)) {
        read.unread = *wrong + ", not a settings file";
    }
    if (!read.unread.empty())
        read.text.clear();
    return read;
}

bool not_saved(const fs::path& file, const std::string& why, std::ostream& errors)
{
    errors << "tictactoe: " << file.string() << ": " << why << "; the settings were not saved\n";
    return false;
}

// Replaces the file with `text` through a file beside it, as the credits file is
// replaced: only a plain file its owner may write, at the end of its links.
bool replace_with(const fs::path& file, const std::string& text, std::ostream& errors)
{
    if (text.size() > kLongestFile)
        return not_saved(file, "would be longer than the " + std::to_string(kLongestFile) + " bytes a run reads",
                         errors);
    try {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (error)
            throw std::runtime_error(file.parent_path().string() + ": " + error.message());
        // A settings file is no record of anything that must survive a power cut: the
        // disk is not waited for.
        dos::Replacement written(file, dos::Keeping::written);
        written.write(text);
        written.commit();
        return true;
    } catch (const std::runtime_error& failure) {
        errors << "tictactoe: " << failure.what() << "; the settings were not saved\n";
        return false;
    }
}

}  // namespace

fs::path settings_path()
{
    const fs::path folder = config_folder();
    return folder.empty() ? fs::path() : folder / kFolder / "tictactoe.ini";
}

SettingsText load_settings(const fs::path& file, std::ostream& errors)
{
    const WholeFile read = read_whole(file);
    if (!read.unread.empty()) {
        errors << "tictactoe: " << file.string() << ": " << read.unread << "; the settings are the defaults\n";
        return {};
    }
    std::vector<std::string> warnings;
    SettingsText settings = parse_settings(read.text, warnings);
    for (const std::string& warning : warnings)
        errors << "tictactoe: " << file.string() << ":" << warning << "\n";
    return settings;
}

bool save_settings(const fs::path& file, const SettingsText& settings, std::ostream& errors)
{
    return replace_with(file, format_settings(settings), errors);
}

bool save_run_settings(const fs::path& file, const Settings& started, const Settings& ended, bool save,
                       std::ostream& errors)
{
    // What is there now, which another run may have written since this one began; only
    // a plain file is read, as only a plain file is replaced.
    const std::optional<dos::PlainFile> place = dos::plain_file(file);
    if (!place)
        return not_saved(file, dos::error_text(errno), errors);
    const WholeFile now = read_whole(file);
    if (!now.unread.empty())
        return not_saved(file, now.unread, errors);
    std::vector<std::string> warned;  // said when this run began
    SettingsText settings = parse_settings(now.text, warned);
    const Settings kept = remembered(settings.settings, started, ended, save);
    // A file made read-only keeps the settings it holds: a word only when this run's
    // changes are lost with it.
    if (dos::read_only(*place))
        return kept == settings.settings || not_saved(file, dos::error_text(EACCES), errors);
    settings.settings = kept;
    const std::string text = format_settings(settings);
    if (now.there && text == now.text)
        return true;  // as it stands: nothing to write
    return replace_with(file, text, errors);
}

}  // namespace platform
