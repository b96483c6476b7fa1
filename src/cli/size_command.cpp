/*
 * Implements the size subcommand, which picks the smallest width of a series that carries a
 * discharge. runSizeCommand sends a single argument without '=' to sizeCsvFile, which turns the
 * criteria into SI defaults and hands the file to the batch command. Otherwise it parses
 * FIELD=VALUE assignments, applies --temperature and the criteria, runs the sizing and prints text
 * or JSON. With --pdf, writeSizedSheet rebuilds a method 1 calculation at the chosen width and
 * writes it with the design table. Usage problems are thrown as UsageError inside each step and
 * reported by a single catch.
 */
#include "cli/size_command.h"

#include "cli/batch_command.h"
#include "cli/command_line.h"
#include "cli/pdf_sheet.h"
#include "engine/friction.h"
#include "files/criteria_file.h"
#include "files/sizing_options.h"
#include "reports/sizing_report.h"
#include "sheet/number_text.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <set>

namespace tubrix::cli {

namespace {

double numberOf(const std::string& field, const std::string& text)
{
    // Text that does not parse throws a UsageError naming the field and the text, and the caller's
    // catch reports it.
    const std::optional<double> value = sheet::parseNumber(text, sheet::NumberFormat::point());
    if (!value)
        throw UsageError("the value of " + field + ", '" + text + "', is not a number");
    return *value;
}

// The calculation sheet of the chosen size, by method 1 from the width,
// the roughness, the slope and Q, with the design block after it.
int writeSizedSheet(const std::string& path, const reports::SizingView& view, std::ostream& err)
{
    const engine::SizingResult& r = view.outcome.result;
    // done false means the sizing did not finish; an empty chosen means no width of the series
    // carried Q. In either case there is no size to draw.
    if (!view.outcome.done || !r.chosen) {
        err << "tubrix-cli size: no size of the series carries Q: no calculation sheet is written\n";
        return kExitNotCalculated;
    }
    const units::FactoresUnidad factors = units::refreshFactors(view.tables, view.current);
    const sheet::SizingRequest& q = view.request;
    engine::HojaCalculo record;
    record.friction = q.friction;
    // The trial width is multiplied by the geometry factor into the shown unit, the unit in which
    // the other request fields were typed.
    record.WN = r.trials[*r.chosen].WN * factors[units::Magnitud::Geometria];
    record.n = q.n;
    record.kb = q.kb;
    record.nu = q.nu;
    record.i = q.i;
    record.Q = q.Q;
    // Qmin is not copied, so the sheet shows the chosen size at Q alone.
    const sheet::CalculationResult result = sheet::runCalculation(record, 1, factors);
    const SheetView sheetView{record, result, view.tables, view.current, view.language};
    // The sizing table is passed to the PDF writer, which prints it as the design block after the
    // sheet.
    return writePdfSheet(path, sheetView, err, std::make_shared<reports::SizingTable>(reports::sizingTable(view)));
}

// The criteria: the file's, then the options over them; the file's values
// are SI, the options' in the shown units. Throws UsageError.
void applyCriteria(const SizeCommand& command, const units::FactoresUnidad& factors,
                   const units::UnidadesActuales& current, sheet::SizingRequest& request)
{
    files::SizingOptions options;
    options.criteriaFile = command.criteria;
    options.maxFilling = command.maxFilling;
    options.vmin = command.vmin;
    options.vmax = command.vmax;
    options.taumin = command.taumin;
    if (command.sizes)
        options.sizes = parseSizes(*command.sizes);
    try {
        // The lambda spells each key as its option, so an error names, for example, --vmax.
        files::applySizingOptions(options, factors, current, request,
                                  [](std::string_view key) { return "--" + std::string(key); });
    } catch (const files::SizingOptionError& e) {
        // The error is rethrown as UsageError so that each caller's single catch reports it.
        throw UsageError(e.what());
    }
}

} // namespace

CLI::App* addSizeCommand(CLI::App& app, SizeCommand& command)
{
    // Set before parsing, so the initial units stay in place when --units is not given.
    command.units = initialUnitsText();
    CLI::App* size = app.add_subcommand("size", "Size a reach: the smallest egg of a series that carries Q.");
    size->add_option("--friction", command.friction, "Friction law: manning (default), colebrook, colebrook-dwa");
    size->add_option("--temperature", command.temperature, "Water temperature (°C), for the viscosity nu");
    size->add_option("--max-filling", command.maxFilling, "Filling limit y/HN at Q (default: Q <= Qll)");
    size->add_option("--vmin", command.vmin, "Least velocity at Qmin, in the velocity unit");
    size->add_option("--vmax", command.vmax, "Greatest velocity at Q, in the velocity unit");
    size->add_option("--taumin", command.taumin, "Least shear stress at Qmin (N/m², or lbf/ft² in US lengths)");
    size->add_option("--sizes", command.sizes, "Widths of the series in the geometry unit (default: 600 to 1400 mm)");
    size->add_option("--criteria", command.criteria, "A criteria file (JSON); options given override it");
    size->add_option("--units", command.units, "Unit positions of discharge, velocity, geometry, depth, slope, area");
    size->add_option("--lang", command.language, "Texts: es (default) or en")->check(CLI::IsMember({"es", "en"}));
    size->add_flag("--json", command.json, "Print one JSON object");
    size->add_option("--pdf", command.pdf,
                     "Also write the chosen size's calculation sheet with the design block as a PDF");
    size->add_option("values", command.assignments, "Q=.. n=.. i=.. [Qmin=..] [kb=.. nu=..], or a CSV file IN.csv");
    size->add_option("-o,--output", command.output,
                     "A CSV file's sizing: the output file (default: the standard output)");
    // CLI11 refuses values outside 1 to 256 while parsing.
    size->add_option("--threads", command.threads, "A CSV file's sizing: threads (default: one per core)")
        ->check(CLI::Range(1, 256));
    return size;
}

// A CSV file's reaches, a row each, through the batch: its dialects,
// header units, threads, order, progress, Ctrl-C and exit statuses.
int sizeCsvFile(const SizeCommand& command, const units::TablasUnidades& tables, std::ostream& out, std::ostream& err,
                bool showProgress)
{
    BatchCommand batch;
    // The caller comes here only when there is exactly one argument and it has no '=', so front()
    // exists and names the CSV file.
    batch.input = command.assignments.front();
    batch.output = command.output;
    batch.units = command.units;
    batch.friction = command.friction;
    batch.temperature = command.temperature;
    batch.options.json = command.json;
    batch.options.threads = command.threads;
    try {
        // This is thrown inside the try so that it is reported like the other usage errors.
        if (!command.pdf.empty())
            throw UsageError("--pdf is for one reach; a CSV file's reaches have no sheet");
        const units::UnidadesActuales current = parseUnits(command.units, tables);
        const units::FactoresUnidad factors = units::refreshFactors(tables, current);
        // The criteria are resolved once against an empty request in the shown units and then
        // divided by the factors into SI defaults for every row; for example, a shown width of 600
        // with a geometry factor of 1000 becomes 0.6.
        sheet::SizingRequest shown;
        applyCriteria(command, factors, current, shown);
        batch::SizingDefaults defaults;
        defaults.maxFilling = shown.maxFilling;
        if (shown.vmin)
            defaults.vmin = *shown.vmin / factors[units::Magnitud::Velocidad];
        if (shown.vmax)
            defaults.vmax = *shown.vmax / factors[units::Magnitud::Velocidad];
        // Shear stress is divided by the stress unit's own factor and not by a factor from the
        // unit table.
        if (shown.taumin)
            defaults.taumin = *shown.taumin / units::stressUnit(current).factor;
        for (double WN : shown.sizes)
            defaults.sizes.push_back(WN / factors[units::Magnitud::Geometria]);
        batch.options.sizing = defaults;
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }
    // The batch command reports its own errors and sets its own exit status.
    return runBatchCommand(batch, tables, out, err, showProgress);
}

int runSizeCommand(const SizeCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err, bool showProgress)
{
    // Exactly one argument without '=' is taken as a CSV path. With several arguments, every one
    // is parsed as an assignment, and one without '=' is refused below. With no arguments the loop
    // is skipped and the command fails for lack of Q.
    if (command.assignments.size() == 1 && command.assignments.front().find('=') == std::string::npos)
        return sizeCsvFile(command, tables, out, err, showProgress);
    // -o applies only to a CSV file's sizing; a single reach is printed to out.
    if (!command.output.empty())
        return usageError(err, "-o is for a CSV file's sizing (size IN.csv -o OUT.csv)");
    sheet::SizingRequest request;
    units::UnidadesActuales current;
    try {
        current = parseUnits(command.units, tables);
        const units::FactoresUnidad factors = units::refreshFactors(tables, current);
        request.friction = parseFriction(command.friction);
        // given is used both to refuse a repeated field and to check the required fields after the
        // loop.
        std::set<std::string> given;
        for (const std::string& assignment : command.assignments) {
            const size_t equals = assignment.find('=');
            if (equals == std::string::npos)
                throw UsageError("'" + assignment + "' is not FIELD=VALUE");
            const std::string field = assignment.substr(0, equals);
            const double value = numberOf(field, assignment.substr(equals + 1));
            // For example, Q=1 Q=2 fails here because the second insert returns false.
            if (!given.insert(field).second)
                throw UsageError(field + " is given more than once");
            if (field == "Q")
                request.Q = value;
            else if (field == "Qmin")
                request.Qmin = value;
            else if (field == "i")
                request.i = value;
            else if (field == "n")
                request.n = value;
            else if (field == "kb")
                request.kb = value;
            else if (field == "nu")
                request.nu = value;
            else
                throw UsageError("size takes Q, n (or kb and nu), i and optionally Qmin, not " + field);
        }
        for (const char* needed : {"Q", "i"})
            if (!given.count(needed))
                throw UsageError(std::string("size needs ") + needed);
        // Manning needs n, and the Colebrook laws need kb; nu is not required here.
        if (!given.count(request.friction == engine::FrictionLaw::Manning ? "n" : "kb"))
            throw UsageError(request.friction == engine::FrictionLaw::Manning ? "size needs n" : "size needs kb");
        if (command.temperature) {
            if (given.count("nu"))
                throw UsageError("give the viscosity nu or --temperature, not both");
            // The range is written negated so that a NaN temperature also fails.
            if (!(*command.temperature >= 0 && *command.temperature <= 100))
                throw UsageError("--temperature takes a water temperature from 0 to 100 °C");
            // This replaces nu with the water viscosity at the given temperature.
            request.nu = engine::ViscosidadAgua(*command.temperature);
        }

        // The criteria are applied after the reach's own values.
        applyCriteria(command, factors, current, request);
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }

    // The factors are computed again because the ones inside the try went out of scope with it.
    const sheet::SizingOutcome outcome = sheet::runSizing(request, units::refreshFactors(tables, current), current);
    const sheet::Language language = command.language == "en" ? sheet::Language::English : sheet::Language::Spanish;
    const reports::SizingView view{request, outcome, tables, current, language};
    // The PDF is written before printing, so a failed sheet returns its status and nothing is
    // printed.
    if (!command.pdf.empty())
        if (const int status = writeSizedSheet(command.pdf, view, err); status != kExitDone)
            return status;
    if (command.json)
        out << reports::sizingJson(view).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    else
        out << reports::readableSizing(view);
    // Exit 0 only when the sizing finished and allHold() is true for its result.
    return outcome.done && outcome.result.allHold() ? kExitDone : kExitNotCalculated;
}

} // namespace tubrix::cli
