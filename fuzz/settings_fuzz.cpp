// Arbitrary text as a settings file. Nothing may crash or trip a sanitizer; a warning is
// one line; and what the game writes back is read again as the same settings, and
// written again as the same text.
//
// Input: the file's text, every byte of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settings.h"

namespace {

[[noreturn]] void fault(const std::string& what)
{
    std::cerr << "settings_fuzz: " << what << '\n';
    std::abort();
}

void one_line_each(const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings) {
        if (warning.empty() || warning.find('\n') != std::string::npos)
            fault("a warning that is not one line: \"" + warning + "\"");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    const platform::SettingsText read = platform::parse_settings(text, warnings);
    one_line_each(warnings);

    const std::string written = platform::format_settings(read);
    warnings.clear();
    const platform::SettingsText again = platform::parse_settings(written, warnings);
    one_line_each(warnings);
    if (!(again.settings == read.settings))
        fault("the settings written do not read back as themselves:\n" + written);
    if (platform::format_settings(again) != written)
        fault("the settings read back are not written as before:\n" + written);
    return 0;
}
