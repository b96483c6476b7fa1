#pragma once
// A whole network at once: every row of a spreadsheet's CSV file is one
// calculation, and comes out as one row of a CSV file (or one JSON line)
// with the input's columns, the status and every computed field.
//
// Input: a header row naming the columns by the fields of the calculation
// record (WN, n, i, Q, y, v, F, PorcY and the rest), a `method` column
// (1 to 13), and any other columns (an id, a title), which are carried
// through unchanged. A field's column may name its unit as the output
// writes it, "WN (mm)" or "Q (l/s)": every column of that magnitude is then
// read in that unit and the results are written in it, so that an output
// fed back in calculates the same; magnitudes no column names take the
// units of the options. Under Prandtl–Colebrook (the option, or a row's
// `friction` cell: manning, colebrook, colebrook-dwa) a row's roughness is
// its `kb` column (a length) and its viscosity its `nu` cell (m2/s), and
// the output adds `kb`, `ResColebrook`, `friction` and `nu` beside the
// Manning columns. Values have the file's decimal mark. A row that
// cannot be calculated says why in its status and the run goes on; empty
// rows are skipped.
//
// The rows are calculated on every core, in chunks handed out in order and
// written back in the same order. Memory is bounded by the input's bytes
// and cells in flight, never by the file's length or a hostile row: a
// record holds at most 1 MiB and 10 000 cells, a chunk at most 1024 rows
// and 256 KiB.

#include "engine/hoja_calculo.h"
#include "sheet/number_text.h"
#include "units/current_units.h"
#include "units/unit_tables.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tubrix::batch {

struct BatchProgress {
    long rows = 0;         // rows written
    std::size_t bytes = 0; // input bytes up to the end of the last row written
};

// What the user asked of a running batch (a signal handler or a window's
// Cancel sets it from elsewhere).
enum class StopRequest {
    None,
    Stop,    // stop after the rows in hand and keep the rows written (Ctrl-C, Cancel)
    Abandon, // stop and keep nothing: the output is left as it was (SIGTERM, SIGHUP)
};

// Sizing reaches instead of calculating rows: each row is a reach with Q,
// its roughness (n, or kb under Prandtl–Colebrook) and i, and optionally
// Qmin and its own criteria in columns named like the options
// (max_filling, vmin, vmax, taumin); these are the criteria of rows
// without them. Calculation units: m/s, N/m2, m.
struct SizingDefaults {
    std::optional<double> maxFilling, vmin, vmax, taumin;
    std::vector<double> sizes; // the series; empty: the window's size list
};

struct BatchOptions {
    units::UnidadesActuales units;                               // for the magnitudes whose unit no column names
    engine::FrictionLaw friction = engine::FrictionLaw::Manning; // for rows whose `friction` cell is empty
    std::optional<double> nu;                           // m2/s, for rows without a `nu` cell (default the record's)
    std::optional<char> separator;                      // ',' or ';' instead of the detected one
    std::optional<sheet::NumberFormat> decimal;         // the decimal mark instead of the detected one
    bool json = false;                                  // JSON lines instead of CSV
    unsigned threads = 0;                               // 0: one per core
    const std::atomic<StopRequest>* stop = nullptr;     // looked at between rows and while waiting for input
    std::function<void(const BatchProgress&)> progress; // called after each chunk written, on the calling thread
    std::optional<SizingDefaults> sizing;               // size each row's reach instead of calculating it
};

// A refused row as the summary names it.
struct RefusedRow {
    long line = 0;      // its line in the input
    std::string id;     // the cell of the id column, empty without one (as in the file, UTF-8)
    std::string status; // why, as its output row says
};

struct BatchSummary {
    bool readable = true;  // false: the file cannot be read at all
    std::string fileError; // why not
    char separator = ',';
    sheet::NumberFormat decimal;
    // The units the file was read and written in, and which of them a
    // column of the header named (the others are the options').
    units::UnidadesActuales units;
    std::array<bool, units::kSheetMagnitudeCount> unitFromHeader{};
    std::vector<std::string> unusedColumns; // carried through, not fields of the record
    // Notes on the header for the user: a field named by a second column
    // (carried, not read), a name given twice or empty (renamed apart in
    // the output). Quoted file content, with its control characters
    // escaped.
    std::vector<std::string> headerNotes;
    std::size_t columns = 0;     // the header's columns
    long rowsWithExtraCells = 0; // rows with cells beyond the header's columns (carried at the end)
    long firstLineWithExtraCells = 0;
    long rows = 0; // rows written
    long calculated = 0;
    std::map<std::string, long> refused;  // by reason
    std::vector<RefusedRow> firstRefused; // the first few, in input order
    bool stopped = false;                 // stopped before the end of the input
    bool abandoned = false;               // stopped by StopRequest::Abandon
    bool headerRead = false;              // the header row was read (and the output's written)
    bool outputFailed = false;            // the output stream failed; the run stopped there
    long lastLine = 0;                    // the input line of the last row written
    long linesRead = 0;                   // the input lines read (where a stopped run stopped)
};

// How many refused rows the summary names one by one.
inline constexpr std::size_t kNamedRefusals = 5;

// Reads `in`, writes `out`. The output uses the input's separator and
// decimal mark (or the overrides), so it opens in the same spreadsheet. May
// throw what a chunk's work throws (std::bad_alloc); a thread that cannot
// be started is no error: the run goes on on the calling thread.
BatchSummary runBatch(std::istream& in, std::ostream& out, const units::TablasUnidades& tables,
                      const BatchOptions& options);

// The same run one chunk at a time on the calling thread, for a caller that
// must go back to its own loop between chunks: a browser's worker, which
// has no other thread and hears a Cancel only between its own tasks. Its
// output, progress and summary are runBatch's with one thread; a stop asked
// for between two steps ends the run after the rows written, as it does
// there.
class SteppedBatch {
  public:
    SteppedBatch(std::istream& in, std::ostream& out, const units::TablasUnidades& tables, BatchOptions options);
    SteppedBatch(const SteppedBatch&) = delete;
    SteppedBatch& operator=(const SteppedBatch&) = delete;
    ~SteppedBatch();

    // The first step reads the header and writes the output's, every other
    // one calculates and writes a chunk of rows (at most 1024). False once
    // the run has ended: the summary is then complete.
    bool step();
    const BatchSummary& summary() const;

  private:
    struct Run;
    std::unique_ptr<BatchOptions> m_options;
    std::unique_ptr<Run> m_run;
};

// What the header of `in` says before a run: its dialect, the units its
// columns name, or why it cannot be read. The window shows this before it
// asks for the units of the other columns. Reads the header row only.
BatchSummary readBatchHeader(std::istream& in, const units::TablasUnidades& tables, const BatchOptions& options);

// "',' between cells, '.' as decimal mark" in words, for the user.
std::string describeDialect(char separator, const sheet::NumberFormat& decimal);

} // namespace tubrix::batch
