#pragma once
// Where the help page is: beside the program in a build folder
// (help/index.html), or where an installation puts it
// (../share/tubrix/help/index.html from the program's folder). Found at
// run time from the program's own place, so a moved or packaged
// installation finds it too.

#include <filesystem>
#include <string>

namespace tubrix::files {

// The folder of the running program (from /proc/self/exe).
std::filesystem::path programFolder();

// The help page for a program in `folder`: the first that exists of the
// two places, or the installed place when neither does.
std::filesystem::path helpPagePath(const std::filesystem::path& folder);

// The page as a file:// address, with `section` as its anchor when given.
std::string helpPageAddress(const std::filesystem::path& page, const std::string& section = {});

} // namespace tubrix::files
