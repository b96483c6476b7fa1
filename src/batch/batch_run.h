#pragma once
// A whole network at once: every row of a spreadsheet's CSV file is one
// calculation, and comes out as one row of a CSV file (or one JSON line)
// with the input's columns, the status and every computed field.
//
// Input: a header row naming the columns by the fields of the calculation
// record (WN, n, i, Q, y, v, F, PorcY and the rest), a `method` column
// (1 to 13), and any other columns (an id, a title), which are carried
// through unchanged. Values are in the chosen units, with the file's
// decimal mark. A row that cannot be calculated says why in its status and
// the run goes on; empty rows are skipped.
//
// The rows are calculated on every core, in chunks handed out in order and
// written back in the same order; memory does not grow with the file.

#include "sheet/number_text.h"
#include "units/current_units.h"
#include "units/unit_tables.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tubrix::batch {

struct BatchProgress {
    long rows = 0;         // rows written
    std::size_t bytes = 0; // input bytes read
};

struct BatchOptions {
    units::UnidadesActuales units;
    std::optional<char> separator;                      // ',' or ';' instead of the detected one
    std::optional<sheet::NumberFormat> decimal;         // the decimal mark instead of the detected one
    bool json = false;                                  // JSON lines instead of CSV
    unsigned threads = 0;                               // 0: one per core
    const std::atomic<bool>* stop = nullptr;            // set from elsewhere to stop after the rows in hand
    std::function<void(const BatchProgress&)> progress; // called after each chunk written, on the calling thread
};

struct BatchSummary {
    bool readable = true;  // false: the file cannot be read at all
    std::string fileError; // why not
    char separator = ',';
    sheet::NumberFormat decimal;
    std::vector<std::string> unusedColumns; // carried through, not fields of the record
    long rows = 0;                          // rows written
    long calculated = 0;
    std::map<std::string, long> refused; // by reason
    bool stopped = false;                // stopped before the end of the input
    long lastLine = 0;                   // the input line of the last row written
};

// Reads `in`, writes `out`. The output uses the input's separator and
// decimal mark (or the overrides), so it opens in the same spreadsheet.
BatchSummary runBatch(std::istream& in, std::ostream& out, const units::TablasUnidades& tables,
                      const BatchOptions& options);

// "',' between cells, '.' as decimal mark" in words, for the user.
std::string describeDialect(char separator, const sheet::NumberFormat& decimal);

} // namespace tubrix::batch
