#pragma once
// The names the window's save dialogs propose and the names they save
// under: a name from the sheet's title, and the file type's extension added
// when the name typed does not end in it, so that the open dialog's filter
// and the file manager find the file again.

#include "sheet/language.h"
#include "ui/platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace tubrix::ui {

// A file name from the sheet's title: the characters that no file name may
// hold, or that some systems refuse, become "_"; a long title is cut (never
// inside a UTF-8 character); no title gives "Tubrix".
std::string fileNameFromTitle(const std::string& title);

// `name` (a file name, not a path) in `folder`; `name` alone when the
// folder is empty.
std::string pathIn(const std::string& folder, const std::string& name);

// The extensions a dialog's filter names, with their dots, in order:
// "CSV (*.csv *.txt)" gives ".csv", ".txt".
std::vector<std::string> filterExtensions(std::string_view filter);

// `path` with the filter's first extension added when its name ends in
// none of the filter's (in any case): "tramo-q125" and "tramo-q1.25" become
// "tramo-q125.Tubrix" and "tramo-q1.25.Tubrix"; "tramo.TUBRIX" stays. An
// empty path (a cancelled dialog) stays empty.
std::string withFilterExtension(const std::string& path, std::string_view filter);

// A save dialog of the window: proposes `suggested` (a folder, or a path
// with a file name), adds the filter's extension to the name typed where it
// has none of the filter's, and asks before replacing a file under the name
// so made (the dialog asked about the name typed). The path to save at;
// empty when the user cancelled or would not replace the file.
std::string chooseSavePath(PlatformServices& platform, sheet::Language language, const std::string& title,
                           const std::string& filter, const std::string& suggested);

} // namespace tubrix::ui
