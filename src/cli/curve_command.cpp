/*
 * Registers the "curve" subcommand with CLI11 and runs it: addCurveCommand binds the options into
 * a CurveCommand, and runCurveCommand reads that struct once parsing is done. The run reads the
 * units and the friction law, applies each FIELD=VALUE assignment to a HojaCalculo record while
 * collecting the given field names, refuses any field the section does not take, and applies the
 * water temperature. It then builds the rating table and prints it as JSON, CSV or aligned text. A
 * command line it cannot read returns kExitUsage; a refused section returns kExitNotCalculated.
 */
#include "cli/curve_command.h"

#include "cli/command_line.h"
#include "cli/curve_report.h"
#include "reports/rating_table.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace tubrix::cli {

CLI::App* addCurveCommand(CLI::App& app, CurveCommand& command)
{
    // The defaults go into the command before the options are bound, because CLI11 leaves a bound
    // variable as it is when its option is absent.
    command.points = reports::kDefaultRatingPoints;
    command.units = initialUnitsText();
    CLI::App* curve = app.add_subcommand("curve", "Print the rating table (hydraulic elements) of a section.");
    // CLI::Range makes CLI11 reject a count outside kMinRatingPoints..kMaxRatingPoints while
    // parsing, so runCurveCommand never sees one.
    curve->add_option("--points", command.points, "Evenly spaced depths, 2 to 100000 (default 101)")
        ->check(CLI::Range(reports::kMinRatingPoints, reports::kMaxRatingPoints));
    curve->add_option("--units", command.units, "Unit positions of discharge, velocity, geometry, depth, slope, area");
    curve->add_option("--friction", command.friction, "Friction law: manning (default), colebrook, colebrook-dwa");
    curve->add_option("--temperature", command.temperature, "Water temperature (°C), for the viscosity nu");
    CLI::Option* csvFlag = curve->add_flag("--csv", command.csv, "Write CSV for a spreadsheet");
    CLI::Option* jsonFlag = curve->add_flag("--json", command.json, "Print one JSON object");
    curve->add_option("--decimal", command.decimal, "CSV decimal mark: point (',' between cells) or comma (';')")
        ->check(CLI::IsMember({"point", "comma"}));
    // With this, CLI11 rejects a command line that gives both --csv and --json.
    csvFlag->excludes(jsonFlag);
    // The positional option collects every remaining token, so each FIELD=VALUE lands in
    // assignments in the order it was typed.
    curve->add_option("values", command.assignments, "WN=.. n=.. i=.. [Q=..]");
    return curve;
}

int runCurveCommand(const CurveCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                    std::ostream& err)
{
    units::UnidadesActuales current;
    engine::HojaCalculo record;
    std::set<std::string> given;
    try {
        // All reading happens inside one try, so the first UsageError from the units, the friction
        // law, an assignment or the checks below ends the run with the usage line.
        current = parseUnits(command.units, tables);
        record.friction = parseFriction(command.friction);
        for (const std::string& assignment : command.assignments)
            assign(record, assignment, given);
        // The check runs over the names that assign collected, so any field assign accepts but a
        // section does not take is refused here, by name.
        for (const std::string& field : given)
            if (field != "WN" && field != "n" && field != "kb" && field != "nu" && field != "i" && field != "Q")
                throw UsageError("curve takes WN, n (or kb and nu), i and optionally Q, not " + field);
        // The temperature comes last because it needs `given` to tell whether nu was also typed.
        applyWaterTemperature(record, command.temperature, given);
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }
    // Whether Q was typed tells the table builder to mark that flow; the factors come from the
    // chosen units.
    const reports::RatingOutcome rating =
        reports::buildRatingTable(record, given.count("Q") > 0, units::refreshFactors(tables, current), command.points);
    // No table means the section was refused; the outcome's status says why.
    if (!rating.table) {
        err << "tubrix-cli: " << rating.status << '\n';
        return kExitNotCalculated;
    }
    // A comma decimal mark pairs with ';' between cells, so a value such as 1,5 is not split into
    // two cells; the point pairs with ','.
    const bool comma = command.decimal == "comma";
    if (command.json)
        out << ratingTableJson(*rating.table, tables, current).dump(2) << '\n';
    else if (command.csv)
        out << reports::ratingTableCsv(*rating.table, tables, current,
                                       comma ? sheet::NumberFormat::comma() : sheet::NumberFormat::point(),
                                       comma ? ';' : ',');
    else
        out << readableRatingTable(*rating.table, tables, current);
    return kExitDone;
}

} // namespace tubrix::cli
