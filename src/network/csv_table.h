#pragma once
// Network tables from CSV files, in either dialect a spreadsheet writes:
// ',' between cells with '.' as decimal mark, or ';' with ','. The header
// row decides, as in the batch; the whole table is read, since a network is
// designed as a whole.

#include "network/table.h"

#include <istream>
#include <optional>
#include <string>
#include <variant>

namespace tubrix::network {

struct CsvDialect {
    std::optional<char> separator;              // instead of the header's
    std::optional<sheet::NumberFormat> decimal; // instead of the separator's
};

// `source` names the table in messages. An error text when the input is
// not such a table.
std::variant<Table, std::string> readCsvTable(std::istream& in, const std::string& source,
                                              const CsvDialect& dialect = {});
std::variant<Table, std::string> readCsvFile(const std::string& path, const CsvDialect& dialect = {});

} // namespace tubrix::network
