/*
 * Wires up the batch subcommand: it reads the command's options into batch options, catches
 * SIGINT, SIGTERM and SIGHUP for the length of the run, shows progress on the error stream, and
 * hands the work to runBatchFile. It then turns that result into messages and an exit status. The
 * signal handlers talk to the run only through gStop, which the run polls through options.stop,
 * and gSignal, read once the run has returned. StopSignals must exist before runBatchFile is
 * called so that a signal during the run reaches these handlers. ProgressLine is fed through the
 * options' progress callback, and writeSummary reports a finished run.
 */
#include "cli/batch_command.h"

#include "batch/batch_file.h"
#include "cli/command_line.h"
#include "engine/friction.h"
#include "files/descriptor_stream.h"
#include "text/encoding.h"

#include <CLI/CLI.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>

namespace tubrix::cli {

namespace {

// Set by the signal handlers while a batch runs: what was asked, and by
// which signal. Lock-free atomics are safe to store from a handler.
std::atomic<batch::StopRequest> gStop{batch::StopRequest::None};
// The number of the last signal caught; 0 means none has come since StopSignals reset it.
std::atomic<int> gSignal{0};
// Compilation fails on a platform where this atomic would need a lock, which a handler could not
// take.
static_assert(std::atomic<batch::StopRequest>::is_always_lock_free);

// C linkage, because the function is handed to sigaction. A second signal overwrites both values:
// SIGINT followed by SIGTERM leaves Abandon and 15.
extern "C" void onStopSignal(int signal)
{
    gSignal.store(signal);
    // Ctrl-C keeps the rows done; a program told to end (SIGTERM, a closed
    // terminal's SIGHUP) leaves the old output as it was and nothing else.
    gStop.store(signal == SIGINT ? batch::StopRequest::Stop : batch::StopRequest::Abandon);
}

// The handlers of SIGINT, SIGTERM and SIGHUP for the length of a batch run,
// installed without SA_RESTART: a read or a wait that a signal interrupts
// returns, so that the run sees the request at once. The previous handlers
// come back afterwards.
class StopSignals {
  public:
    StopSignals()
    {
        // Resets both values, so a request left over from an earlier run in the same process does
        // not stop this one.
        gStop.store(batch::StopRequest::None);
        gSignal.store(0);
        // Value-initialised. The empty sa_mask blocks no other signal while the handler runs.
        // sa_flags of 0 means neither SA_RESTART nor SA_SIGINFO, so sa_handler is the field that
        // gets used.
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        // Each old handler is saved at the same index as its signal, which is what the destructor
        // relies on to restore it.
        for (size_t k = 0; k < kSignals.size(); ++k)
            ::sigaction(kSignals[k], &action, &m_previous[k]);
    }
    ~StopSignals()
    {
        for (size_t k = 0; k < kSignals.size(); ++k)
            ::sigaction(kSignals[k], &m_previous[k], nullptr);
    }
    // Not copyable: a copy's destructor would put the old handlers back a second time.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_previous{};
};

// Rounds to the nearest whole second and writes H:MM:SS with the hours unwrapped. For example
// 3725.4 s becomes 3725, which gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, so
// "1:02:05".
std::string clock(double seconds)
{
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// The progress line on a terminal: rows done of the estimated total, the
// rate and the time left, four times a second at most.
class ProgressLine {
  public:
    // An inputSize of 0 stands for an unknown size (the standard input) and turns the estimates
    // off.
    ProgressLine(std::ostream& err, std::size_t inputSize) : m_err(err), m_size(inputSize) {}

    void show(const batch::BatchProgress& p)
    {
        const auto now = std::chrono::steady_clock::now();
        // Throttles the line. Because m_shown starts at m_start, calls in the first 250 ms after
        // construction show nothing.
        if (now - m_shown < std::chrono::milliseconds(250))
            return;
        m_shown = now;
        m_any = true;
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
        const double rate = elapsed > 0 ? static_cast<double>(p.rows) / elapsed : 0;
        // The carriage return moves back to the start of the line, so each call overwrites the
        // previous one. The trailing spaces written at the end clear what a longer earlier line
        // left behind.
        m_err << "\r" << p.rows;
        // An estimate needs a known size, some bytes read, and bytes still to read. That keeps the
        // divisions below off zero and the bytes left positive.
        const bool estimate = m_size > 0 && p.bytes > 0 && p.bytes < m_size;
        if (estimate)
            m_err << " of about "
                  << static_cast<long>(static_cast<double>(p.rows) * static_cast<double>(m_size) /
                                       static_cast<double>(p.bytes));
        m_err << " rows, " << static_cast<long>(rate) << " rows/s";
        if (estimate)
            m_err << ", " << clock(elapsed * static_cast<double>(m_size - p.bytes) / static_cast<double>(p.bytes))
                  << " left";
        m_err << "   " << std::flush;
    }
    void end()
    {
        // Ends the progress line only if one was written, so that the summary starts on a line of
        // its own.
        if (m_any)
            m_err << '\n';
    }

  private:
    std::ostream& m_err;
    std::size_t m_size;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_shown = m_start;
    bool m_any = false;
};

std::string signalName(int signal)
{
    switch (signal) {
    case SIGINT: return "Ctrl-C (SIGINT)";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void writeSummary(const batch::BatchSummary& summary, const units::TablasUnidades& tables, std::ostream& err)
{
    err << "tubrix-cli batch: read with " << batch::describeDialect(summary.separator, summary.decimal) << '\n';
    err << "tubrix-cli batch: units:";
    // Indexed by units::slot, so the order of these names is the order of the slots.
    constexpr const char* kMagnitudes[] = {"discharge", "velocity", "geometry", "depth", "slope", "area"};
    for (units::Magnitud m : units::kSheetMagnitudes) {
        // The discharge gets a space before it and every other magnitude a comma.
        err << (m == units::Magnitud::Caudal ? " " : ", ") << kMagnitudes[units::slot(m)] << ' '
            << units::unitName(tables, summary.units, m);
        if (summary.unitFromHeader[units::slot(m)])
            err << " (from the header)";
    }
    err << '\n';
    if (!summary.unusedColumns.empty()) {
        err << "tubrix-cli batch: columns carried through, not fields of the calculation:";
        for (const std::string& name : summary.unusedColumns)
            err << " " << name;
        err << '\n';
    }
    for (const std::string& note : summary.headerNotes)
        err << "tubrix-cli batch: " << note << '\n';
    if (summary.rowsWithExtraCells > 0)
        err << "tubrix-cli batch: " << summary.rowsWithExtraCells << " rows have cells beyond the header's "
            << summary.columns << " columns (the first on line " << summary.firstLineWithExtraCells
            << "); they are carried at the end of their output rows\n";
    // The total refused is the sum over every reason, which the per-reason counts then break down.
    long refused = 0;
    for (const auto& [reason, count] : summary.refused)
        refused += count;
    err << "tubrix-cli batch: " << summary.rows << " rows, " << summary.calculated << " calculated, " << refused
        << " refused\n";
    for (const auto& [reason, count] : summary.refused)
        err << "  " << count << "  " << reason << '\n';
    if (!summary.firstRefused.empty()) {
        // Says "the first" only when more rows were refused than firstRefused lists.
        err << "tubrix-cli batch: " << (refused > static_cast<long>(summary.firstRefused.size()) ? "the first " : "")
            << "refused rows:\n";
        for (const batch::RefusedRow& row : summary.firstRefused) {
            err << "  line " << row.line;
            // Control characters in the id and the status are escaped so that the cell text cannot
            // disturb the terminal.
            if (!row.id.empty())
                err << " (id " << text::escapedControls(row.id) << ")";
            err << ": " << text::escapedControls(row.status) << '\n';
        }
    }
}

} // namespace

CLI::App* addBatchCommand(CLI::App& app, BatchCommand& command)
{
    // Set before parsing, so a command line without --units keeps the initial units.
    command.units = initialUnitsText();
    CLI::App* batchApp = app.add_subcommand("batch", "Calculate every row of a CSV file (a whole network).");
    batchApp->add_option("IN", command.input, "The input CSV file, or - for the standard input")->required();
    batchApp->add_option("-o,--output", command.output, "The output file, or - for the standard output (the default)")
        ->check(CLI::Validator(emptyPathProblem, ""));
    batchApp->add_option("--units", command.units,
                         "Unit positions of discharge, velocity, geometry, depth, slope, area, for the columns whose "
                         "header names no unit");
    batchApp->add_flag("--json", command.options.json, "Write one JSON object per row");
    batchApp->add_option("--friction", command.friction,
                         "Friction law of rows without a friction cell: manning (default), colebrook, colebrook-dwa");
    batchApp->add_option("--temperature", command.temperature,
                         "Water temperature (°C), for the viscosity nu of rows without a nu cell");
    batchApp->add_option("--separator", command.separator, "The cells' separator, instead of the detected one")
        ->check(CLI::IsMember({",", ";"}));
    batchApp->add_option("--decimal", command.decimal, "The decimal mark, instead of the detected one")
        ->check(CLI::IsMember({"point", "comma"}));
    batchApp->add_option("--threads", command.options.threads, "Threads (default: one per core)")
        ->check(CLI::Range(1, 256));
    return batchApp;
}

// Parses units, friction and temperature, where a bad value ends in a usage error. It then applies
// the dialect overrides and runs the file with the stop handlers installed. Each outcome becomes
// its messages and exit code.
int runBatchCommand(const BatchCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                    std::ostream& err, bool showProgress)
{
    // A copy, so the fields filled in here leave the command as it was.
    batch::BatchOptions options = command.options;
    try {
        options.units = parseUnits(command.units, tables);
        options.friction = parseFriction(command.friction);
        if (command.temperature) {
            // The negated range also refuses a NaN temperature.
            if (!(*command.temperature >= 0 && *command.temperature <= 100))
                throw UsageError("--temperature takes a water temperature from 0 to 100 °C");
            options.nu = engine::ViscosidadAgua(*command.temperature);
        }
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }
    if (!command.separator.empty())
        options.separator = command.separator[0];
    if (!command.decimal.empty())
        options.decimal = command.decimal == "comma" ? sheet::NumberFormat::comma() : sheet::NumberFormat::point();
    // "-" becomes an empty path, which stands for the standard output in runBatchFile and in the
    // messages below.
    const std::string output = command.output == "-" ? std::string() : command.output;

    // The handlers stay installed until this function returns. The destructor restores the old
    // ones on every return path.
    const StopSignals signals;
    options.stop = &gStop;
    // The standard input's size cannot be known, so 0 is passed and the estimate is turned off.
    ProgressLine progress(err, command.input == "-" ? 0 : batch::inputSize(command.input));
    if (showProgress)
        options.progress = [&progress](const batch::BatchProgress& p) { progress.show(p); };
    // The standard output's descriptor, where the program writes it straight
    // to one: the output may not be the input there either.
    const auto* writer = dynamic_cast<const files::DescriptorWriter*>(out.rdbuf());
    // The descriptor is -1 when the stream is not a DescriptorWriter.
    const batch::BatchFileResult result =
        batch::runBatchFile(command.input, output, tables, options, out, writer ? writer->fd() : -1);
    // Closes the progress line before any message is written to err.
    progress.end();

    using Outcome = batch::BatchFileResult::Outcome;
    const batch::BatchSummary& summary = result.summary;
    if (result.outcome == Outcome::Abandoned) {
        // An abandoned run with no signal recorded is reported and exited as if it were Ctrl-C.
        const int signal = gSignal.load() ? gSignal.load() : SIGINT;
        err << "tubrix-cli batch: stopped by " << signalName(signal);
        if (summary.headerRead)
            err << " after input line " << summary.linesRead;
        if (output.empty())
            err << "; the " << summary.rows << " rows before it went to the standard output\n";
        else
            err << "; nothing was written (" << output << " was left as it was)\n";
        // 128 plus the signal number: SIGTERM (15) gives 143 and SIGHUP (1) gives 129.
        return 128 + signal;
    }
    if (result.outcome != Outcome::Done) {
        err << "tubrix-cli: " << result.message;
        // The descriptor's own error text is added only when the failed output was the standard
        // output.
        if (result.outcome == Outcome::OutputFailed && output.empty() && writer && writer->failed())
            err << ": " << writer->errorText();
        err << '\n';
        return kExitUsage;
    }
    writeSummary(summary, tables, err);
    // A run stopped by Ctrl-C still has its summary printed first, and exits with 130.
    if (summary.stopped) {
        err << "tubrix-cli batch: stopped by the user after input line " << summary.linesRead << "; the "
            << summary.rows << " rows before it are written\n";
        return 128 + SIGINT;
    }
    // 0 when no reason for refusal was recorded, otherwise 1.
    return summary.refused.empty() ? kExitDone : kExitNotCalculated;
}

} // namespace tubrix::cli
