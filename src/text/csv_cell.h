#pragma once
// Cells of comma-separated files (RFC 4180), as spreadsheets read them:
// the batch's output, the rating table's CSV, the calculation file's titles.

#include <string>
#include <string_view>

namespace tubrix::text {

// A comma-separated file's cell (RFC 4180): the text between double quotes
// with its own quotes doubled.
std::string quotedCell(std::string_view text);

// The text as a cell of a file whose cells are separated by `separator`:
// as it is, or quoted when it holds the separator, a quote or a line break.
std::string csvCell(std::string_view text, char separator);

} // namespace tubrix::text
