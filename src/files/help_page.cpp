#include "files/help_page.h"

#include <cstdio>

namespace tubrix::files {

namespace fs = std::filesystem;

fs::path programFolder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // When /proc/self/exe cannot be read, the working folder stands in. If that also fails, the
    // result is an empty path.
    return error ? fs::current_path(error) : program.parent_path();
}

fs::path helpPagePath(const fs::path& folder)
{
    const fs::path installed = folder / ".." / "share" / "tubrix" / "help" / "index.html";
    // The build folder's copy is tried before the installed one.
    for (const fs::path& candidate : {folder / "help" / "index.html", installed}) {
        std::error_code error;
        if (fs::exists(candidate, error))
            return fs::canonical(candidate, error);
    }
    // Example: /opt/x/bin/../share/tubrix/help/index.html becomes
    // /opt/x/share/tubrix/help/index.html.
    return installed.lexically_normal();
}

std::string helpPageAddress(const fs::path& page, const std::string& section)
{
    // Percent-encode what a file address may not hold as it is.
    std::string address = "file://";
    for (unsigned char c : page.string()) {
        // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable; any other byte is
        // escaped, a space as %20.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c >= 0x80;
        if (plain) {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            // Four bytes hold the percent sign, two hex digits and the terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return section.empty() ? address : address + "#" + section;
}

} // namespace tubrix::files
