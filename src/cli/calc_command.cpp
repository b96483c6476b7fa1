/*
 * Registers the calc subcommand and runs one calculation. Units, friction and the FIELD=VALUE
 * assignments fill a record, the water temperature is applied, and the method runs with the unit
 * factors. If asked, a PDF is written before the sheet is printed.
 */
#include "cli/calc_command.h"

#include "cli/command_line.h"
#include "cli/pdf_sheet.h"
#include "cli/sheet_report.h"
#include "sheet/method_table.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tubrix::cli {

CLI::App* addCalcCommand(CLI::App& app, CalcCommand& command)
{
    command.units = initialUnitsText();
    CLI::App* calc = app.add_subcommand("calc", "Run one calculation and print its results.");
    calc->add_option("--method", command.method, "Calculation method, 1 to 13")
        ->required()
        ->check(CLI::Range(1, sheet::kMethodCount));
    calc->add_option("--friction", command.friction, "Friction law: manning (default), colebrook, colebrook-dwa");
    calc->add_option("--temperature", command.temperature, "Water temperature (°C), for the viscosity nu");
    calc->add_option("--units", command.units, "Unit positions of discharge, velocity, geometry, depth, slope, area");
    calc->add_option("--lang", command.language, "Names of the rows: es (default) or en")
        ->check(CLI::IsMember({"es", "en"}));
    calc->add_flag("--json", command.json, "Print one JSON object");
    calc->add_option("--pdf", command.pdf, "Also write the calculation sheet as a PDF page")
        ->check(CLI::Validator(emptyPathProblem, ""));
    calc->add_option("values", command.assignments, "Given values, FIELD=VALUE");
    calc->footer(fieldHelp());
    return calc;
}

int runCalcCommand(const CalcCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err)
{
    units::UnidadesActuales current;
    engine::HojaCalculo record;
    try {
        current = parseUnits(command.units, tables);
        record.friction = parseFriction(command.friction);
        // Collects the field names that were assigned, so that the temperature step knows whether
        // nu was given.
        std::set<std::string> given;
        for (const std::string& assignment : command.assignments)
            assign(record, assignment, given);
        // Runs after every assignment, so that the set of given fields is complete when it is
        // consulted.
        applyWaterTemperature(record, command.temperature, given);
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }

    const sheet::CalculationResult result =
        sheet::runCalculation(record, command.method, units::refreshFactors(tables, current));
    const SheetView view{record, result, tables, current,
                         command.language == "en" ? Language::English : Language::Spanish};
    // The PDF comes before the printed sheet. When it fails, its status is returned and nothing is
    // printed on out.
    if (!command.pdf.empty())
        if (const int status = writePdfSheet(command.pdf, view, err); status != kExitDone)
            return status;
    printSheet(view, command.json, out);
    // A refused calculation still prints its sheet, but exits with 1.
    return result.outcome == sheet::Outcome::Calculated ? kExitDone : kExitNotCalculated;
}

} // namespace tubrix::cli
