/*
 * Reads a whole CSV stream into a Table, or returns an error text naming the source and, for row
 * faults, the line. UTF-16 input is refused, and a UTF-8 byte-order mark is stripped so that it
 * does not stick to the first column name. The separator is the given one or the one
 * batch::detectSeparator finds in the header line. The decimal mark is the given one, else comma
 * for ';' and point for any other separator. The first row read becomes the column names; each
 * later row is stored with its line number, for later messages. readCsvFile only opens the path in
 * binary mode and hands the stream on.
 */
#include "network/csv_table.h"

#include "batch/csv_reader.h"
#include "text/encoding.h"

#include <fstream>
#include <sstream>

namespace tubrix::network {

namespace {

// Far above any sewer inventory's columns.
constexpr size_t kMostColumns = 10000;

} // namespace

std::variant<Table, std::string> readCsvTable(std::istream& in, const std::string& source, const CsvDialect& dialect)
{
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return source + ": it could not be read";
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF"))
        return source + ": it is written in UTF-16; save it as UTF-8 (CSV UTF-8 in a spreadsheet)";
    if (content.starts_with("\xEF\xBB\xBF"))
        content.erase(0, 3);
    // With no line break at all, find_first_of gives npos and substr takes the whole content as
    // the header line.
    const size_t headerEnd = content.find_first_of("\r\n");
    const std::string headerLine = content.substr(0, headerEnd);
    // A line holding only blanks, commas and semicolons names no column, so the table is refused
    // before any row is read.
    if (headerLine.find_first_not_of(" \t,;") == std::string::npos)
        return source + ": the first line is not a header row naming the columns";

    Table table;
    table.source = source;
    const char separator = dialect.separator.value_or(batch::detectSeparator(headerLine));
    table.separator = separator;
    table.decimal =
        dialect.decimal.value_or(separator == ';' ? sheet::NumberFormat::comma() : sheet::NumberFormat::point());
    std::istringstream text(std::move(content));
    batch::CsvReader reader(text, separator);
    std::vector<std::string> fields;
    bool header = true;
    for (;;) {
        const batch::CsvReader::Result result = reader.next(fields);
        if (result == batch::CsvReader::Result::End)
            break;
        // Taken before the checks, so that every error names the line on which the reader stopped.
        const std::string line = std::to_string(reader.line());
        if (result == batch::CsvReader::Result::Incomplete)
            return source + " line " + line + ": a quoted cell is not closed before the end of the file";
        if (result == batch::CsvReader::Result::TooLong)
            return source + " line " + line + ": the row is longer than 1 MiB";
        if (fields.size() > kMostColumns)
            return source + " line " + line + ": more than " + std::to_string(kMostColumns) + " cells";
        if (header) {
            table.names = fields;
            header = false;
            continue;
        }
        table.rows.push_back(fields);
        table.lines.push_back(reader.line());
    }
    return table;
}

std::variant<Table, std::string> readCsvFile(const std::string& path, const CsvDialect& dialect)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return path + ": it cannot be opened";
    return readCsvTable(file, path, dialect);
}

} // namespace tubrix::network
