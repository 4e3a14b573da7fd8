#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// The names in a folder that start with a dot: what a replaced file's staging left
// behind, since no run puts such a file there on purpose.
inline std::vector<std::string> hidden_names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().filename().string().starts_with("."))
            names.push_back(item.path().filename().string());
    return names;
}

}  // namespace test_support
