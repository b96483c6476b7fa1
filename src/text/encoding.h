#pragma once
// Texts that come from outside the program (calculation files written by
// older tools on Windows, spreadsheets, the command line, the clipboard) are
// turned into valid UTF-8 at the edge, so that nothing inside ever holds
// bytes that cannot be shown or stored again.

#include <string>
#include <string_view>

namespace tubrix::text {

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing past U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view bytes);

// The bytes read as Windows-1252 (the Western European code page of older
// Windows tools), as UTF-8. The five bytes that code page leaves undefined
// become U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);

// UTF-8 bytes as they are; anything else read as Windows-1252.
std::string utf8OrWindows1252(std::string_view bytes);

// A text that lives on one line of a file and in one cell of a report: as
// utf8OrWindows1252, with every control character (line breaks and tabs
// among them) replaced by a space.
std::string singleLineText(std::string_view bytes);

// A text from a file as a message to the user may quote it: read as
// utf8OrWindows1252, with every control character written as an escape
// (\x1b for the C0 controls and DEL, \u009b for the C1 controls), so that
// a file's content shown on a terminal can never move the cursor, retitle
// the window or clear the screen. Everything else is kept, backslashes too.
std::string escapedControls(std::string_view bytes);

} // namespace tubrix::text
