#include "cli/cli_app.h"

#include "cli/batch_command.h"
#include "cli/calc_command.h"
#include "cli/command_line.h"
#include "cli/curve_command.h"
#include "cli/network_command.h"
#include "cli/open_command.h"
#include "cli/size_command.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tubrix::cli {

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress)
{
    CLI::App app{"Tubrix: uniform flow in egg-shaped (ovoid) sewer pipes.", "tubrix-cli"};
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
        return kExitDone;
    } catch (const CLI::ParseError& e) {
        return usageError(err, e.what());
    }

    const units::TablasUnidades tables = units::CrearTablasUnidades();
    if (batch->parsed())
        return runBatchCommand(batchCommand, tables, out, err, showProgress);
    if (curve->parsed())
        return runCurveCommand(curveCommand, tables, out, err);
    if (size->parsed())
        return runSizeCommand(sizeCommand, tables, out, err);
    if (network->parsed())
        return runNetworkCommand(networkCommand, tables, out, err);
    if (open->parsed())
        return runOpenCommand(openCommand, tables, out, err);
    return runCalcCommand(calcCommand, tables, out, err);
}

} // namespace tubrix::cli
