#include "cli/batch_command.h"

#include "batch/batch_file.h"
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ostream>

namespace tubrix::cli {

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int)
{
    gInterrupted.store(true);
}

std::string clock(double seconds)
{
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

void installBatchInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

CLI::App* addBatchCommand(CLI::App& app, BatchCommand& command)
{
    command.units = initialUnitsText();
    CLI::App* batchApp = app.add_subcommand("batch", "Calculate every row of a CSV file (a whole network).");
    batchApp->add_option("IN", command.input, "The input CSV file, or - for the standard input")->required();
    batchApp->add_option("-o,--output", command.output, "The output file (default: the standard output)");
    batchApp->add_option("--units", command.units,
                         "Unit positions of discharge, velocity, geometry, depth, slope, area");
    batchApp->add_flag("--json", command.options.json, "Write one JSON object per row");
    batchApp->add_option("--separator", command.separator, "The cells' separator, instead of the detected one")
        ->check(CLI::IsMember({",", ";"}));
    batchApp->add_option("--decimal", command.decimal, "The decimal mark, instead of the detected one")
        ->check(CLI::IsMember({"point", "comma"}));
    batchApp->add_option("--threads", command.options.threads, "Threads (default: one per core)")
        ->check(CLI::Range(1, 256));
    return batchApp;
}

int runBatchCommand(const BatchCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                    std::ostream& err, bool showProgress)
{
    batch::BatchOptions options = command.options;
    try {
        options.units = parseUnits(command.units, tables);
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }
    if (!command.separator.empty())
        options.separator = command.separator[0];
    if (!command.decimal.empty())
        options.decimal = command.decimal == "comma" ? sheet::NumberFormat::comma() : sheet::NumberFormat::point();
    gInterrupted.store(false);
    options.stop = &gInterrupted;
    const std::size_t size = command.input == "-" ? 0 : batch::inputSize(command.input);
    const auto start = std::chrono::steady_clock::now();
    if (showProgress) {
        auto shown = start;
        options.progress = [&](const batch::BatchProgress& p) {
            const auto now = std::chrono::steady_clock::now();
            if (now - shown < std::chrono::milliseconds(250))
                return;
            shown = now;
            const double elapsed = std::chrono::duration<double>(now - start).count();
            const double rate = elapsed > 0 ? static_cast<double>(p.rows) / elapsed : 0;
            err << "\r" << p.rows << " rows, " << static_cast<long>(rate) << " rows/s";
            if (size > 0 && p.bytes > 0 && p.bytes < size)
                err << ", " << clock(elapsed * static_cast<double>(size - p.bytes) / static_cast<double>(p.bytes))
                    << " left";
            err << "   " << std::flush;
        };
    }
    const batch::BatchFileResult result = batch::runBatchFile(command.input, command.output, tables, options, out);
    if (showProgress)
        err << '\n';
    if (result.outcome != batch::BatchFileResult::Outcome::Done) {
        err << "tubrix-cli: " << result.message << '\n';
        return kExitUsage;
    }

    const batch::BatchSummary& summary = result.summary;
    err << "tubrix-cli batch: read with " << batch::describeDialect(summary.separator, summary.decimal) << '\n';
    if (!summary.unusedColumns.empty()) {
        err << "tubrix-cli batch: columns carried through, not fields of the calculation:";
        for (const std::string& name : summary.unusedColumns)
            err << " " << name;
        err << '\n';
    }
    long refused = 0;
    for (const auto& [reason, count] : summary.refused)
        refused += count;
    err << "tubrix-cli batch: " << summary.rows << " rows, " << summary.calculated << " calculated, " << refused
        << " refused\n";
    for (const auto& [reason, count] : summary.refused)
        err << "  " << count << "  " << reason << '\n';
    if (summary.stopped) {
        err << "tubrix-cli batch: stopped by the user after input line " << summary.lastLine << "; the " << summary.rows
            << " rows before it are written\n";
        return 130;
    }
    return refused > 0 ? kExitNotCalculated : kExitDone;
}

} // namespace tubrix::cli
