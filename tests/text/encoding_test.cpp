/*
 * Tests the text helpers that check UTF-8, read bytes as Windows-1252 when they are not UTF-8,
 * flatten text to one line and escape control characters before a message shows them. The helpers
 * are chained: line flattening and control escaping also apply the Windows-1252 fallback, so their
 * output is checked for well-formed UTF-8 as well.
 */
#include "text/csv_cell.h"
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace tubrix::text {
namespace {

TEST(TextEncoding, TellsWellFormedUtf8)
{
    // The empty string counts as well-formed, and multibyte sequences of every length up to four
    // bytes are accepted.
    const std::string valid[] = {"", "Tramo 3", "Ñandú – €", "\xF0\x9F\x9A\xB0", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF"};
    for (const std::string& text : valid)
        EXPECT_TRUE(isValidUtf8(text)) << text;
    const std::string invalid[] = {
        "\xD1",             // Windows-1252 Ñ
        "\xC3",             // cut short
        "\xC0\xAF",         // overlong
        "\xE0\x80\xAF",     // overlong
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "a\x80z",
    };
    // Each is refused as a whole; the last shows that one stray continuation byte between ASCII
    // letters is enough.
    for (const std::string& text : invalid)
        EXPECT_FALSE(isValidUtf8(text)) << text;
}

TEST(TextEncoding, ReadsWindows1252WhereUtf8DoesNotHold)
{
    // Because the text is not valid UTF-8, every byte is read as Windows-1252, including the plain
    // ASCII ones, which map to themselves.
    EXPECT_EQ(utf8OrWindows1252("Colector \xD1"
                                "and\xFA \x96 tramo \x80"),
              "Colector Ñandú – tramo €");
    EXPECT_EQ(utf8OrWindows1252("Ñandú"), "Ñandú"); // already UTF-8
    // A byte with no Windows-1252 character still yields a three-byte UTF-8 sequence, so the
    // output stays well-formed.
    EXPECT_EQ(windows1252ToUtf8("\x81\x9F\xFF"), "\xEF\xBF\xBDŸÿ");
    // The explicit length of 5 keeps the embedded NUL, which the C-string constructor would stop
    // at.
    EXPECT_TRUE(isValidUtf8(windows1252ToUtf8(std::string("\x00\x80\x8D\xA0\xFF", 5))));
}

TEST(TextEncoding, OneLineTexts)
{
    // Carriage return, line feed, tab and DEL each become one space, so "\r\n" leaves two spaces.
    EXPECT_EQ(singleLineText("Tramo\r\n3\tNorte\x7F"), "Tramo  3 Norte ");
    // The literal is split so that the hex escape does not swallow the following "3", which C++
    // would read as another hex digit.
    EXPECT_EQ(singleLineText("Tramo \x93"
                             "3\x94"),
              "Tramo “3”");
}

// What a file says, quoted in a message on a terminal, is shown and never
// obeyed: escape sequences, a bell, NUL bytes, C1 controls.
TEST(TextEncoding, ControlsAreEscapedInMessages)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"Plain", "Colector Norte, tramo 3", "Colector Norte, tramo 3"},
        {"TitleAndClear", "id\x1b]0;PWNED\x07\x1b[2J", "id\\x1b]0;PWNED\\x07\\x1b[2J"},
        {"Nul", std::string("W\0N", 3), "W\\x00N"},
        {"LineBreaksAndDel", "a\r\nb\tc\x7F", "a\\x0d\\x0ab\\x09c\\x7f"},
        {"C1Csi",
         "\xC2\x9B"
         "2J \xC2\xA0\xC2\xBF",
         "\\u009b2J \xC2\xA0\xC2\xBF"},
        {"Windows1252",
         "\xD1"
         "and\xFA \x9B",
         "Ñandú ›"},
        {"Utf8Kept", "Ñandú – €", "Ñandú – €"},
    };
    // The second check holds even for the Windows-1252 row, so a message built from any file's
    // bytes is valid UTF-8.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(escapedControls(row.bytes), row.shown);
        EXPECT_TRUE(isValidUtf8(escapedControls(row.bytes)));
    }
}

} // namespace
} // namespace tubrix::text
