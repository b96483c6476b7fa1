#pragma once
// A batch run from one file to another: the input is read as it goes, the
// output written to a temporary file beside its target and put in place
// only at the end, so a reader of the output never sees half a file. A run
// stopped by the user writes the rows done so far.

#include "batch/batch_run.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace tubrix::batch {

struct BatchFileResult {
    enum class Outcome {
        Done,            // the output is written (check the summary for refused rows)
        InputUnreadable, // the input cannot be opened, or is no batch file
        OutputFailed,    // the output could not be written; nothing was left under its name
    };
    Outcome outcome = Outcome::Done;
    std::string message; // why not, for Input/OutputFailed
    BatchSummary summary;
};

// `input` is a path ("-" for the standard input); `output` a path, or empty
// for `standardOutput`.
BatchFileResult runBatchFile(const std::string& input, const std::string& output, const units::TablasUnidades& tables,
                             const BatchOptions& options, std::ostream& standardOutput);

// The size of a regular file, 0 for anything else: for the time left.
std::size_t inputSize(const std::string& path);

} // namespace tubrix::batch
