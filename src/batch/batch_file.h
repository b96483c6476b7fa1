#pragma once
// A batch run from one file to another: the input is read as it goes, the
// output written to a temporary file beside its target and put in place
// only at the end, so a reader of the output never sees half a file. A run
// stopped by the user writes the rows done so far; one abandoned (the
// program told to end) or failed leaves the output as it was and no
// temporary file behind. The output is never the input: a name that leads
// to the input's file (the same file, a link to it) is refused before a
// byte is written.

#include "batch/batch_run.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace tubrix::batch {

struct BatchFileResult {
    enum class Outcome {
        Done,            // the output is written (check the summary for refused rows or a stop)
        InputUnreadable, // the input cannot be opened, or is no batch file, or reading it failed
        OutputFailed,    // the output could not be written; nothing was left under its name
        OutputIsInput,   // the output names the input's file; nothing was done
        Abandoned,       // stopped by StopRequest::Abandon; the output was left as it was
        Failed,          // the run itself failed (out of memory); the output was left as it was
    };
    Outcome outcome = Outcome::Done;
    std::string message; // why not, for any outcome but Done and Abandoned
    BatchSummary summary;
};

// `input` is a path ("-" for the standard input); `output` a path, or empty
// for `standardOutput`, whose file descriptor `standardOutputFd` (when known)
// is checked not to be the input either.
BatchFileResult runBatchFile(const std::string& input, const std::string& output, const units::TablasUnidades& tables,
                             const BatchOptions& options, std::ostream& standardOutput, int standardOutputFd = -1);

// The size of a regular file, 0 for anything else: for the time left.
std::size_t inputSize(const std::string& path);

// The header of the regular file at `path` (see readBatchHeader); a path
// that is not a regular file is not read (it could be a FIFO, whose bytes
// the run itself needs) and gives a summary with no unit from the header.
BatchSummary peekBatchHeader(const std::string& path, const units::TablasUnidades& tables, const BatchOptions& options);

} // namespace tubrix::batch
