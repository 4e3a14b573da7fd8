#include "platform/settings/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos/replacement.h"
#include "platform/system/user_folders.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// A settings file is a dozen short lines; anything this long is not one.
constexpr std::uintmax_t kLongestFile = std::uintmax_t{64} * 1024;

#ifdef _WIN32
constexpr const char* kFolder = "TicTacToe";
#else
constexpr const char* kFolder = "tictactoe";
#endif

}  // namespace

fs::path settings_path()
{
    const fs::path folder = config_folder();
    return folder.empty() ? fs::path() : folder / kFolder / "tictactoe.ini";
}

SettingsText load_settings(const fs::path& file, std::ostream& errors)
{
    const std::string name = file.string();
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    // A pipe would wait for a writer for ever, a device could be endless.
    if (error || !fs::is_regular_file(status)) {
        errors << "tictactoe: " << name << ": "
               << (error ? error.message() : fs::is_directory(status) ? "is a folder" : "not a plain file")
               << "; the settings are the defaults\n";
        return {};
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (!error && size > kLongestFile) {
        errors << "tictactoe: " << name << ": longer than " << kLongestFile << " bytes, not a settings file;"
               << " the settings are the defaults\n";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        try {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            in.setstate(std::ios::badbit);
        }
    }
    if (!in.is_open() || in.bad()) {
        errors << "tictactoe: " << name << ": " << std::strerror(errno != 0 ? errno : EIO)
               << "; the settings are the defaults\n";
        return {};
    }
    std::vector<std::string> warnings;
    SettingsText read = parse_settings(text, warnings);
    for (const std::string& warning : warnings)
        errors << "tictactoe: " << name << ":" << warning << "\n";
    return read;
}

bool save_settings(const fs::path& file, const SettingsText& settings, std::ostream& errors)
{
    try {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (error)
            throw std::runtime_error(file.parent_path().string() + ": " + error.message());
        // A settings file is no record of anything that must survive a power cut: the
        // disk is not waited for.
        dos::Replacement written(file, dos::Keeping::written);
        written.write(format_settings(settings));
        written.commit();
        return true;
    } catch (const std::runtime_error& failure) {
        errors << "tictactoe: " << failure.what() << "; the settings were not saved\n";
        return false;
    }
}

}  // namespace platform
