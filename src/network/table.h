#pragma once
// A table as a file or a GIS layer hands it over: a header of column names
// (perhaps with their units, "Q (l/s)") and rows of texts. Numbers are
// written with the table's decimal mark; a GIS layer's numbers come as the
// shortest texts that read back exactly, with a point.

#include "sheet/number_text.h"

#include <string>
#include <vector>

namespace tubrix::network {

struct Table {
    std::string source;                         // for messages: "reaches.csv", "layer 'pipes'"
    std::vector<std::string> names;             // the header's cells
    std::vector<std::vector<std::string>> rows; // may be shorter or longer than the header
    std::vector<long> lines;                    // per row: its line in the file, or its feature's number
    std::string rowWord = "line";               // what `lines` count: "line", "feature"
    char separator = ',';                       // of a CSV file, for writing the results back alike
    sheet::NumberFormat decimal = sheet::NumberFormat::point();
};

} // namespace tubrix::network
