/*
 * Implements the open subcommand: it registers the command's options, then loads a saved
 * calculation file, reruns its calculation with the file's method, values and units, and prints
 * the readable sheet, a JSON object, the report or the summary. With --pdf the sheet is written
 * before anything is printed, so a failed PDF ends the command with that status and prints
 * nothing. The report and summary need a calculated result. The plain sheet and the JSON object
 * are printed even for a refused calculation, which then exits with status 1.
 */
#include "cli/open_command.h"

#include "cli/command_line.h"
#include "cli/pdf_sheet.h"
#include "cli/sheet_report.h"
#include "files/calculation_file.h"
#include "files/safe_save.h"
#include "reports/report.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <sstream>

namespace tubrix::cli {

namespace {

// The clipboard text (lines separated by carriage returns, the first one
// empty) as lines for a terminal.
void writeLines(const std::string& clipboardText, std::ostream& out)
{
    // The text is split on carriage returns, and the first getline throws away the empty leading
    // line so the output does not start blank; for example "\rA\rB" prints "A\nB\n".
    std::stringstream lines(clipboardText);
    std::string line;
    std::getline(lines, line, '\r'); // the text starts with a line break
    while (std::getline(lines, line, '\r'))
        out << line << '\n';
}

} // namespace

CLI::App* addOpenCommand(CLI::App& app, OpenCommand& command)
{
    CLI::App* open = app.add_subcommand("open", "Open a calculation file, run it and print the results.");
    open->add_option("FILE", command.path, "A calculation file (.Tubrix)")->required();
    CLI::Option* jsonFlag = open->add_flag("--json", command.json, "Print one JSON object");
    CLI::Option* reportFlag = open->add_flag("--report", command.report, "Print the report");
    CLI::Option* summaryFlag = open->add_flag("--summary", command.summary, "Print the summary");
    open->add_option("--pdf", command.pdf, "Also write the calculation sheet as a PDF page")
        ->check(CLI::Validator(emptyPathProblem, ""));
    // CLI11 refuses --json together with --report or --summary, and --report together with
    // --summary, while parsing, so at most one output mode reaches the run.
    jsonFlag->excludes(reportFlag)->excludes(summaryFlag);
    reportFlag->excludes(summaryFlag);
    return open;
}

int runOpenCommand(const OpenCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err)
{
    // Refuses a --pdf path that names the same existing file as the input, and does so before
    // anything is loaded or written.
    if (!command.pdf.empty() && files::sameExistingFile(command.path, command.pdf))
        return usageError(err, command.pdf + " is the calculation file " + command.path +
                                   ": the sheet must go elsewhere (the file was left as it was)");
    const std::optional<files::CalculationFile> file = files::loadCalculationFile(command.path, tables);
    if (!file) {
        err << "tubrix-cli: " << command.path << " cannot be read or is not a calculation file\n";
        return kExitNotCalculated;
    }
    units::UnidadesActuales current;
    current.setAll(tables, file->units);
    // The view below holds references to record and result, so both must stay alive until the
    // function returns.
    engine::HojaCalculo record = file->record;
    // Entry k of the method list names method k.
    const sheet::CalculationResult result =
        sheet::runCalculation(record, file->methodIndex, units::refreshFactors(tables, current));
    const SheetView view{record, result, tables, current, sheet::languageOfEntry(file->languageIndex)};

    if (!command.pdf.empty())
        if (const int status = writePdfSheet(command.pdf, view, err); status != kExitDone)
            return status;
    if (command.report || command.summary) {
        // The window offers the report and summary only after a calculation;
        // a refused one has no results to report.
        if (result.outcome != sheet::Outcome::Calculated) {
            err << "tubrix-cli: " << command.path << ": " << result.status << '\n';
            return kExitNotCalculated;
        }
        const reports::ReportSource source = reportSourceOf(view);
        writeLines(command.report ? reports::buildReport(source) : reports::buildSummary(source), out);
    } else {
        printSheet(view, command.json, out);
    }
    // A refused calculation has still printed its sheet or JSON, but it exits with status 1.
    return result.outcome == sheet::Outcome::Calculated ? kExitDone : kExitNotCalculated;
}

} // namespace tubrix::cli
