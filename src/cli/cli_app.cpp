/*
 * Builds one CLI11 application with every subcommand, parses the arguments, and runs the single
 * subcommand that was parsed, or calc by default. Every path that returns after parsing ends in
 * checkedOutput, so a failed write to the standard output becomes exit 2.
 */
#include "cli/cli_app.h"

#include "cli/batch_command.h"
#include "cli/calc_command.h"
#include "cli/command_line.h"
#include "cli/curve_command.h"
#include "cli/network_command.h"
#include "cli/open_command.h"
#include "cli/size_command.h"
#include "files/descriptor_stream.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tubrix::cli {

namespace {

// Whatever a command printed must have reached its place: a full disk, a
// file-size limit or a closed pipe under the standard output is an error,
// not a finished run.
int checkedOutput(std::ostream& out, std::ostream& err, int status)
{
    // The flush brings out write errors that are still buffered, so the stream's state below
    // reflects them.
    out.flush();
    // A batch that could not write its rows has said so already.
    if (out || status == kExitUsage)
        return status;
    // Null when the stream does not write to a descriptor, in which case the message has no
    // detail.
    const auto* writer = dynamic_cast<const files::DescriptorWriter*>(out.rdbuf());
    err << "tubrix-cli: the standard output could not be written"
        << (writer && writer->failed() ? ": " + writer->errorText() : std::string()) << '\n';
    return kExitUsage;
}

} // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress)
{
    CLI::App app{"Tubrix: uniform flow in egg-shaped (ovoid) sewer pipes.", "tubrix-cli"};
    // Exactly one subcommand is required, so the fallback to calc below runs only when calc was
    // the one parsed.
    app.require_subcommand(1);
    app.footer(kUsage);

    CalcCommand calcCommand;
    OpenCommand openCommand;
    BatchCommand batchCommand;
    CurveCommand curveCommand;
    SizeCommand sizeCommand;
    NetworkCommand networkCommand;
    CLI::App* calc = addCalcCommand(app, calcCommand);
    CLI::App* open = addOpenCommand(app, openCommand);
    CLI::App* batch = addBatchCommand(app, batchCommand);
    CLI::App* curve = addCurveCommand(app, curveCommand);
    CLI::App* size = addSizeCommand(app, sizeCommand);
    CLI::App* network = addNetworkCommand(app, networkCommand);

    // CLI11's parse of a vector takes the arguments in reverse order, popping them from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The calculation's help ends with the field help already.
        if (calc->parsed())
            out << calc->help();
        else if (batch->parsed())
            out << batch->help() << fieldHelp();
        else if (curve->parsed())
            out << curve->help() << fieldHelp();
        else if (size->parsed())
            out << size->help();
        else if (network->parsed())
            out << network->help();
        else
            out << (open->parsed() ? open->help() : app.help()) << fieldHelp();
        // Help text goes through the same output check as a command's results.
        return checkedOutput(out, err, kExitDone);
    } catch (const CLI::ParseError& e) {
        return usageError(err, e.what());
    }

    // The unit tables are built only after a successful parse, since help and usage errors do not
    // need them.
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    int status = kExitDone;
    if (batch->parsed())
        status = runBatchCommand(batchCommand, tables, out, err, showProgress);
    else if (curve->parsed())
        status = runCurveCommand(curveCommand, tables, out, err);
    else if (size->parsed())
        status = runSizeCommand(sizeCommand, tables, out, err, showProgress);
    else if (network->parsed())
        status = runNetworkCommand(networkCommand, tables, out, err);
    else if (open->parsed())
        status = runOpenCommand(openCommand, tables, out, err);
    else
        status = runCalcCommand(calcCommand, tables, out, err);
    return checkedOutput(out, err, status);
}

} // namespace tubrix::cli
