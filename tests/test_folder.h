#pragma once
// A fresh folder for one test, unique to the run: two checkouts, or two
// runs at once, never share one.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tubrix {

inline std::filesystem::path makeTestFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("cannot make a test folder", pattern, std::error_code());
    return pattern;
}

} // namespace tubrix
