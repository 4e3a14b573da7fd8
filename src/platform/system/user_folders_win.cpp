/*
 * Asks the Windows shell for the profile's folders by their known ids and hands each back as a
 * path of its own, an empty path standing for failure. Nothing is cached, so a folder moved during
 * the run is found at its new place by the next call.
 */
#include "platform/system/user_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <system_error>

namespace platform {

namespace {

struct TaskMemory {
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

// A known folder of the user's profile, where it is (redirected or not); empty when
// the profile has none.
std::filesystem::path known_folder(const KNOWNFOLDERID& id)
{
    wchar_t* found = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found);
    // Taken over before the result is looked at, since the shell's buffer is the caller's to free
    // even when the call fails; the path returned below is a copy and outlives it.
    const std::unique_ptr<wchar_t, TaskMemory> owned(found);
    if (FAILED(result) || found == nullptr)
        return {};
    return std::filesystem::path(found);
}

}  // namespace

std::filesystem::path home_folder() { return known_folder(FOLDERID_Profile); }

std::filesystem::path start_folder()
{
    // With an error code given, current_path reports a failure here instead of throwing.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : folder;
}

std::filesystem::path desktop_folder() { return known_folder(FOLDERID_Desktop); }

std::filesystem::path user_pictures_folder() { return known_folder(FOLDERID_Pictures); }

std::filesystem::path config_folder() { return known_folder(FOLDERID_RoamingAppData); }

}  // namespace platform
