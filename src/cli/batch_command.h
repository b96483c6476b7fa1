#pragma once
// tubrix-cli batch IN.csv [-o OUT.csv] [--units ...] [--json]
//                 [--separator ,|;] [--decimal point|comma] [--threads N]
// A whole network from a spreadsheet's CSV file: see batch/batch_run.h.

#include "batch/batch_run.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tubrix::cli {

struct BatchCommand {
    std::string input;  // a path, or "-" for the standard input
    std::string output; // a path; empty or "-" for the standard output
    std::string units;
    std::string separator; // "," or ";", empty for the detected one
    std::string decimal;   // "point" or "comma", empty for the detected one
    std::string friction = "manning";
    std::optional<double> temperature; // of the water, for rows without a nu cell
    batch::BatchOptions options;
};

CLI::App* addBatchCommand(CLI::App& app, BatchCommand& command);

// Exit status: 0 every row calculated, 1 some refused, 2 the file or the
// command line cannot be read at all, or the output cannot be written, 130
// stopped by Ctrl-C (the rows done so far are written), 143 or 129 ended by
// SIGTERM or SIGHUP (nothing written: an old output is left as it was).
// While it runs, those three signals are the run's (see StopSignals).
int runBatchCommand(const BatchCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                    std::ostream& err, bool showProgress);

} // namespace tubrix::cli
