/*
 * Builds the file names that save dialogs propose and adjusts the names typed in them.
 * fileNameFromTitle turns a sheet title into a usable name, and pathIn joins it to a remembered
 * folder. chooseSavePath asks the platform for a name and passes it through withFilterExtension,
 * which reads the dialog's filter with filterExtensions. It asks again before overwriting a file
 * under the changed name.
 */
#include "ui/file_names.h"

#include "ui/captions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tubrix::ui {

std::string fileNameFromTitle(const std::string& title)
{
    std::string name;
    for (char c : title)
        name +=
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20
                ? '_'
                : c;
    // Leading spaces and dots are dropped and trailing spaces cut; a title made only of such
    // characters ends empty and takes the default name below.
    while (!name.empty() && (name.front() == ' ' || name.front() == '.'))
        name.erase(0, 1);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.size() > 80) {
        name.resize(80);
        // Cutting at 80 bytes may split a multi-byte character: when the last byte belongs to one,
        // that whole character goes, split or not, first its continuation bytes (10xxxxxx) and
        // then its lead byte (11xxxxxx).
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
            name.pop_back(); // no half of a UTF-8 character
        if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0)
            name.pop_back();
    }
    return name.empty() || name == "-" ? "Tubrix" : name;
}

std::string pathIn(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

std::vector<std::string> filterExtensions(std::string_view filter)
{
    std::vector<std::string> extensions;
    for (size_t at = filter.find("*."); at != std::string_view::npos; at = filter.find("*.", at + 2)) {
        const size_t end = filter.find_first_of(" ;)", at + 2);
        // For "CSV (*.csv *.txt)" the first match at index 5 ends at the space at index 10, so 4
        // characters from index 6 give ".csv"; an extension that runs to the end of the filter is
        // taken whole.
        extensions.emplace_back(filter.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    }
    return extensions;
}

namespace {
bool endsWithIgnoringCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}
} // namespace

std::string withFilterExtension(const std::string& path, std::string_view filter)
{
    const std::vector<std::string> extensions = filterExtensions(filter);
    if (path.empty() || extensions.empty())
        return path;
    const std::string name = std::filesystem::path(path).filename().string();
    for (const std::string& extension : extensions)
        if (name.size() > extension.size() && endsWithIgnoringCase(name, extension))
            return path;
    return path + extensions.front();
}

std::string chooseSavePath(PlatformServices& platform, sheet::Language language, const std::string& title,
                           const std::string& filter, const std::string& suggested)
{
    const std::string typed = platform.saveFileName(title, filter, suggested);
    const std::string path = withFilterExtension(typed, filter);
    std::error_code error;
    // Only a name the dialog did not show is asked about again. The error_code overload keeps a
    // failed check from throwing, and a failed check counts as no file.
    if (path != typed && std::filesystem::exists(path, error) &&
        !platform.confirm(title, sheet::filledIn(windowText(WindowText::ReplaceQuestion, language),
                                                 {std::filesystem::path(path).filename().string()})))
        return {};
    return path;
}

} // namespace tubrix::ui
