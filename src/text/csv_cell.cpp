/*
 * Writes text as one cell of a separated-values row, quoting it only when it would otherwise split
 * or end the cell.
 */
#include "text/csv_cell.h"

namespace tubrix::text {

std::string quotedCell(std::string_view text)
{
    std::string quoted(1, '"');
    for (char c : text) {
        // Doubling keeps a quote inside the cell: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csvCell(std::string_view text, char separator)
{
    for (char c : text)
        if (c == separator || c == '"' || c == '\r' || c == '\n')
            return quotedCell(text);
    return std::string(text);
}

} // namespace tubrix::text
