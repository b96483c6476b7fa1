#include "cli/cli_app.h"

#include "cli/batch_command.h"
#include "cli/curve_report.h"
#include "cli/sheet_report.h"
#include "files/calculation_file.h"
#include "files/help_page.h"
#include "reports/rating_table.h"
#include "reports/report.h"
#include "sheet/calculation.h"
#include "sheet/captions.h"
#include "sheet/method_text.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "sheet/text_encoding.h"
#include "units/unit_tables.h"

#ifdef TUBRIX_WITH_PDF
#include "print/calculation_sheet.h"
#endif

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ctime>
#include <ostream>
#include <set>
#include <sstream>

namespace tubrix::cli {

namespace {

constexpr const char* kUsage =
    "usage: tubrix-cli calc --method N [--units Q,V,G,D,S,A] [--lang es|en] [--json] [--pdf OUT.pdf] FIELD=VALUE ... "
    "| tubrix-cli open FILE [--json | --report | --summary] [--pdf OUT.pdf] | "
    "tubrix-cli curve WN=.. n=.. i=.. [Q=..] [--points N] [--units ..] [--csv [--decimal comma] | --json] | "
    "tubrix-cli batch IN.csv [-o OUT.csv] [--units ..] [--json] [--separator ,|;] [--decimal point|comma]";

constexpr const char* kFieldHelp = R"(Given values, FIELD=VALUE:
  FIELD is a field of the calculation record: WN (width), n (Manning's
  roughness), i (slope), Q (discharge), y (depth), v (velocity), F (Froude
  number), PorcY (filling, % of the height), Titulo (the title), or any other
  field of the sheet. Fields not given are 0. VALUE uses the point as decimal
  separator whatever the locale, e.g. WN=1200 i=0.1 n=0.013 Q=1.

Methods and their given values (always WN):
   1  n i Q      2  n Q y      3  i Q y      4  Q n v      5  i n y
   6  v y i      7  v n y      8  n Q F      9  n v PorcY 10  Q n PorcY
  11  Q i PorcY 12  i n PorcY 13  v i PorcY

Units, --units Q,V,G,D,S,A: the position of the unit of each magnitude,
default {defaultUnits}:
  Q discharge 1 m³/s 2 l/s 3 m³/h 4 cfs 5 in³/s 6 US. gps 7 m³/min 8 m³/dia 9 cm³/s
  V velocity  1 m/s 2 cm/s 3 ft/s 4 in/s 5 yd/s 6 m/min 7 Km/h 8 m/h 9 cm/min
  G geometry (WN, HN, Pm, Rh) and D depths:  1 m 2 cm 3 mm 4 ft 5 in 6 yd
  S slope     1 m/m 2 % 3 m/Km 4 mm/m 5 ft/ft 6 in/ft
  A area      1 m² 2 cm² 3 ft² 4 in² 5 yd² 6 mm²

Output: the sheet's rows with their names and units, or with --json one
JSON object with "method", "status", "units" and every field by name.

Exit status: 0 calculated, 1 a check refused the values or the run ended in
error (the results are still printed), 2 a command line it cannot read.

Example:
  tubrix-cli calc --method 1 WN=1000 n=0.013 i=0.1 Q=1

Calculation files, tubrix-cli open FILE: reads a file saved by the window
(.Tubrix), runs its calculation with its method, values and units, and
prints the sheet, or with --json the JSON object, with --report the report
and with --summary the summary that the window copies to the clipboard (one
line per row, cells separated by tabs, numbers with the point). Row names
follow the language saved in the file.

Calculation sheet, --pdf OUT.pdf (calc and open): also writes the sheet as
a PDF page for the project's annex (A4, or US Letter in a US locale), in
the sheet's language: the given values, every result, the section to scale
and the hydraulic-elements chart. No display is needed. A refused
calculation has no sheet (exit 1).

Rating table, tubrix-cli curve WN=.. n=.. i=.. [Q=..]: the hydraulic
elements of the section at --points depths evenly spaced from the invert
to the crown (default 101, from 2 to 100000), plus the depth of maximum
discharge (yQmax), the full section (yQll) and, when Q is given, its
critical depth (ycrit): y, y/HN, A, Pm, Rh, T, v, Q, F, E and the ratios
Q/Qll, v/vll, A/Amax, Rh/Rhll, in the --units chosen. --csv writes CSV for a
spreadsheet (',' between cells and the decimal point; with --decimal comma,
';' and the decimal comma), --json one JSON object. A width, roughness or
slope the methods would refuse is refused with the same message (exit 1).

A whole network, tubrix-cli batch IN.csv [-o OUT.csv]: IN.csv has a header
row naming its columns by the fields above (WN, n, i, Q, y, v, F, PorcY,
...), a "method" column (1 to 13), and any other columns (an id, a title),
which are carried through. Values are in the --units chosen. The file's
kind is read from its header: ',' between cells with the decimal point, or
';' with the decimal comma (--separator and --decimal say otherwise). Every
row gives a row of OUT.csv (or of the standard output) with the input's
columns, "status" and every computed field, in the same kind of CSV; with
--json one JSON object per line. A refused row says why in its status.
Exit status: 0 every row calculated, 1 some refused, 2 the file or the
command line cannot be read, 130 stopped by Ctrl-C (the rows done so far
are written).
)";

// The units every run starts with, as --units writes them: "1,1,3,1,2,1".
std::string initialUnitsText()
{
    std::string text;
    for (int m = 0; m < units::kSheetMagnitudeCount; ++m) {
        if (m > 0)
            text += ',';
        text += std::to_string(units::UnidadesActuales::kInitial[m]);
    }
    return text;
}

// The field help with the initial units filled in.
std::string fieldHelp()
{
    std::string help = kFieldHelp;
    const std::string mark = "{defaultUnits}";
    help.replace(help.find(mark), mark.size(), initialUnitsText());
    return help;
}

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

units::UnidadesActuales parseUnits(const std::string& text, const units::TablasUnidades& tables)
{
    units::UnidadesActuales current;
    // Every comma separates two positions: "1,1,3,1,2,1," has an empty
    // seventh one.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() != static_cast<size_t>(units::kSheetMagnitudeCount))
        throw UsageError("--units takes six unit positions separated by commas, e.g. " + initialUnitsText());
    for (int m = 1; m <= units::kSheetMagnitudeCount; ++m) {
        const std::string& part = parts[m - 1];
        int position = 0;
        const bool digits = !part.empty() && part.size() <= 2 &&
                            std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits)
            position = std::stoi(part);
        if (!digits || !current.set(tables, m, position))
            throw UsageError("--units: '" + part + "' is not a unit position of " +
                             std::string(units::magnitudeHeading(m)) + " (1 to " +
                             std::to_string(tables.NumUnidades(m)) + ")");
    }
    return current;
}

// One FIELD=VALUE; a field given twice is a mistake of the command line,
// not a choice of the last value.
void assign(engine::HojaCalculo& record, const std::string& assignment, std::set<std::string>& given)
{
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        throw UsageError("'" + assignment + "' is not FIELD=VALUE");
    const std::string field = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    if (!given.insert(field).second)
        throw UsageError(field + " is given more than once");
    if (field == "Titulo") {
        record.Titulo = sheet::singleLineText(value);
        return;
    }
    if (field == "TipoFlujo") {
        record.TipoFlujo = sheet::singleLineText(value);
        return;
    }
    const sheet::NumericRow* row = sheet::numericRowNamed(field);
    if (!row)
        throw UsageError("unknown field '" + field + "' (fields: WN, n, i, Q, y, v, F, PorcY, Titulo, ...)");
    const std::optional<double> number = sheet::parseNumber(value, sheet::NumberFormat::point());
    if (!number)
        throw UsageError("the value of " + field + ", '" + value + "', is not a number");
    record.*row->member = *number;
}

enum class OpenOutput { Sheet, Json, Report, Summary };

// The calculated sheet, as the readable rows or as one JSON object.
void printSheet(const SheetView& view, bool json, std::ostream& out)
{
    if (json)
        out << sheetJson(view).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    else
        out << readableSheet(view);
}

int usageError(std::ostream& err, const std::string& message)
{
    err << "tubrix-cli: " << message << '\n' << kUsage << '\n';
    return kExitUsage;
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", std::localtime(&now));
    return buffer;
}

// The clipboard text (lines separated by carriage returns, the first one
// empty) as lines for a terminal.
void writeLines(const std::string& clipboardText, std::ostream& out)
{
    std::stringstream lines(clipboardText);
    std::string line;
    std::getline(lines, line, '\r'); // the text starts with a line break
    while (std::getline(lines, line, '\r'))
        out << line << '\n';
}

// Writes the calculation sheet as a PDF page; a refused calculation has
// no sheet.
int writePdf(const std::string& pdfPath, const SheetView& view, const std::string& methodText, std::ostream& err)
{
    if (view.result.outcome != sheet::Outcome::Calculated) {
        err << "tubrix-cli: " << view.result.status << ": no calculation sheet is written\n";
        return kExitNotCalculated;
    }
#ifdef TUBRIX_WITH_PDF
    ui::ensurePrintingApplication();
    const int method = sheet::methodNumber(methodText).value_or(0);
    const reports::ReportSource source{view.record,
                                       view.language,
                                       view.tables,
                                       view.current,
                                       view.result.status,
                                       methodText,
                                       std::string(sheet::inputNotice(method)),
                                       today(),
                                       files::helpPageAddress(files::helpPagePath(files::programFolder())),
                                       sheet::NumberFormat::point()};
    if (!ui::writeCalculationSheet(source, ui::paperFor(QLocale::system()), pdfPath)) {
        err << "tubrix-cli: " << pdfPath << " could not be written (any old file there is left as it was)\n";
        return kExitNotCalculated;
    }
    return kExitDone;
#else
    (void)pdfPath;
    (void)methodText;
    err << "tubrix-cli: this build has no PDF writing (it was built without Qt)\n";
    return kExitUsage;
#endif
}

int runOpen(const std::string& path, OpenOutput output, const units::TablasUnidades& tables, std::ostream& out,
            std::ostream& err, const std::string& pdfPath)
{
    const std::optional<files::CalculationFile> file = files::loadCalculationFile(path, tables);
    if (!file) {
        err << "tubrix-cli: " << path << " cannot be read or is not a calculation file\n";
        return kExitNotCalculated;
    }
    units::UnidadesActuales current;
    for (int m = 1; m <= units::kMagnitudeCount; ++m)
        current.set(tables, m, file->units[m - 1]);
    engine::HojaCalculo record = file->record;
    const std::string methodText = sheet::methodEntries()[file->methodIndex];
    const sheet::CalculationResult result =
        sheet::runCalculation(record, methodText, units::refreshFactors(tables, current));
    const Language language = file->languageIndex == 2 ? Language::English : Language::Spanish;
    const SheetView view{record, result, tables, current, language};

    if (!pdfPath.empty())
        if (const int status = writePdf(pdfPath, view, methodText, err); status != kExitDone)
            return status;
    switch (output) {
    case OpenOutput::Sheet:
    case OpenOutput::Json: printSheet(view, output == OpenOutput::Json, out); break;
    case OpenOutput::Report:
    case OpenOutput::Summary: {
        // The window offers the report and summary only after a calculation;
        // a refused one has no results to report.
        if (result.outcome != sheet::Outcome::Calculated) {
            err << "tubrix-cli: " << path << ": " << result.status << '\n';
            return kExitNotCalculated;
        }
        const reports::ReportSource source{record,
                                           language,
                                           tables,
                                           current,
                                           result.status,
                                           methodText,
                                           std::string(sheet::inputNotice(file->methodIndex)),
                                           today(),
                                           files::helpPageAddress(files::helpPagePath(files::programFolder())),
                                           sheet::NumberFormat::point()};
        writeLines(output == OpenOutput::Report ? reports::buildReport(source) : reports::buildSummary(source), out);
        break;
    }
    }
    return result.outcome == sheet::Outcome::Calculated ? kExitDone : kExitNotCalculated;
}

} // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress)
{
    CLI::App app{"Tubrix: uniform flow in egg-shaped (ovoid) sewer pipes.", "tubrix-cli"};
    app.require_subcommand(1);
    app.footer(kUsage);

    int method = 0;
    std::string unitText = initialUnitsText();
    std::string language = "es";
    bool json = false;
    std::vector<std::string> assignments;
    CLI::App* calc = app.add_subcommand("calc", "Run one calculation and print its results.");
    calc->add_option("--method", method, "Calculation method, 1 to 13")->required()->check(CLI::Range(1, 13));
    calc->add_option("--units", unitText, "Unit positions of discharge, velocity, geometry, depth, slope, area");
    calc->add_option("--lang", language, "Names of the rows: es (default) or en")->check(CLI::IsMember({"es", "en"}));
    calc->add_flag("--json", json, "Print one JSON object");
    std::string calcPdf;
    calc->add_option("--pdf", calcPdf, "Also write the calculation sheet as a PDF page");
    calc->add_option("values", assignments, "Given values, FIELD=VALUE");
    calc->footer(fieldHelp());

    std::string filePath;
    bool report = false;
    bool summary = false;
    bool openJson = false;
    CLI::App* open = app.add_subcommand("open", "Open a calculation file, run it and print the results.");
    open->add_option("FILE", filePath, "A calculation file (.Tubrix)")->required();
    CLI::Option* jsonFlag = open->add_flag("--json", openJson, "Print one JSON object");
    CLI::Option* reportFlag = open->add_flag("--report", report, "Print the report");
    CLI::Option* summaryFlag = open->add_flag("--summary", summary, "Print the summary");
    std::string openPdf;
    open->add_option("--pdf", openPdf, "Also write the calculation sheet as a PDF page");
    jsonFlag->excludes(reportFlag)->excludes(summaryFlag);
    reportFlag->excludes(summaryFlag);

    int points = reports::kDefaultRatingPoints;
    bool curveCsv = false;
    bool curveJson = false;
    std::string decimal = "point";
    std::string curveUnits = unitText;
    std::vector<std::string> curveAssignments;
    BatchCommand batchCommand;
    std::string batchSeparator, batchDecimal, batchUnits = unitText;
    CLI::App* batchApp = app.add_subcommand("batch", "Calculate every row of a CSV file (a whole network).");
    batchApp->add_option("IN", batchCommand.input, "The input CSV file, or - for the standard input")->required();
    batchApp->add_option("-o,--output", batchCommand.output, "The output file (default: the standard output)");
    batchApp->add_option("--units", batchUnits, "Unit positions of discharge, velocity, geometry, depth, slope, area");
    batchApp->add_flag("--json", batchCommand.options.json, "Write one JSON object per row");
    batchApp->add_option("--separator", batchSeparator, "The cells' separator, instead of the detected one")
        ->check(CLI::IsMember({",", ";"}));
    batchApp->add_option("--decimal", batchDecimal, "The decimal mark, instead of the detected one")
        ->check(CLI::IsMember({"point", "comma"}));
    batchApp->add_option("--threads", batchCommand.options.threads, "Threads (default: one per core)")
        ->check(CLI::Range(1, 256));

    CLI::App* curve = app.add_subcommand("curve", "Print the rating table (hydraulic elements) of a section.");
    curve->add_option("--points", points, "Evenly spaced depths, 2 to 100000 (default 101)")
        ->check(CLI::Range(reports::kMinRatingPoints, reports::kMaxRatingPoints));
    curve->add_option("--units", curveUnits, "Unit positions of discharge, velocity, geometry, depth, slope, area");
    CLI::Option* csvFlag = curve->add_flag("--csv", curveCsv, "Write CSV for a spreadsheet");
    CLI::Option* curveJsonFlag = curve->add_flag("--json", curveJson, "Print one JSON object");
    curve->add_option("--decimal", decimal, "CSV decimal mark: point (',' between cells) or comma (';')")
        ->check(CLI::IsMember({"point", "comma"}));
    csvFlag->excludes(curveJsonFlag);
    curve->add_option("values", curveAssignments, "WN=.. n=.. i=.. [Q=..]");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The calculation's help ends with the field help already.
        if (calc->parsed())
            out << calc->help();
        else if (batchApp->parsed())
            out << batchApp->help() << fieldHelp();
        else if (curve->parsed())
            out << curve->help() << fieldHelp();
        else
            out << (open->parsed() ? open->help() : app.help()) << fieldHelp();
        return kExitDone;
    } catch (const CLI::ParseError& e) {
        return usageError(err, e.what());
    }

    const units::TablasUnidades tables = units::CrearTablasUnidades();
    if (batchApp->parsed()) {
        try {
            batchCommand.options.units = parseUnits(batchUnits, tables);
        } catch (const UsageError& e) {
            return usageError(err, e.what());
        }
        if (!batchSeparator.empty())
            batchCommand.options.separator = batchSeparator[0];
        if (!batchDecimal.empty())
            batchCommand.options.decimal =
                batchDecimal == "comma" ? sheet::NumberFormat::comma() : sheet::NumberFormat::point();
        return runBatchCommand(batchCommand, tables, out, err, showProgress);
    }
    if (curve->parsed()) {
        units::UnidadesActuales current;
        engine::HojaCalculo record;
        std::set<std::string> given;
        try {
            current = parseUnits(curveUnits, tables);
            for (const std::string& assignment : curveAssignments)
                assign(record, assignment, given);
            for (const std::string& field : given)
                if (field != "WN" && field != "n" && field != "i" && field != "Q")
                    throw UsageError("curve takes WN, n, i and optionally Q, not " + field);
        } catch (const UsageError& e) {
            return usageError(err, e.what());
        }
        const reports::RatingOutcome rating =
            reports::buildRatingTable(record, given.count("Q") > 0, units::refreshFactors(tables, current), points);
        if (!rating.table) {
            err << "tubrix-cli: " << rating.status << '\n';
            return kExitNotCalculated;
        }
        if (curveJson)
            out << ratingTableJson(*rating.table, tables, current).dump(2) << '\n';
        else if (curveCsv)
            out << reports::ratingTableCsv(*rating.table, tables, current,
                                           decimal == "comma" ? sheet::NumberFormat::comma()
                                                              : sheet::NumberFormat::point(),
                                           decimal == "comma" ? ';' : ',');
        else
            out << readableRatingTable(*rating.table, tables, current);
        return kExitDone;
    }
    if (open->parsed()) {
        const OpenOutput output = report     ? OpenOutput::Report
                                  : summary  ? OpenOutput::Summary
                                  : openJson ? OpenOutput::Json
                                             : OpenOutput::Sheet;
        return runOpen(filePath, output, tables, out, err, openPdf);
    }
    units::UnidadesActuales current;
    engine::HojaCalculo record;
    try {
        current = parseUnits(unitText, tables);
        std::set<std::string> given;
        for (const std::string& assignment : assignments)
            assign(record, assignment, given);
    } catch (const UsageError& e) {
        return usageError(err, e.what());
    }

    const sheet::CalculationResult result =
        sheet::runCalculation(record, sheet::methodEntry(method), units::refreshFactors(tables, current));
    const SheetView view{record, result, tables, current, language == "en" ? Language::English : Language::Spanish};
    if (!calcPdf.empty())
        if (const int status = writePdf(calcPdf, view, sheet::methodEntry(method), err); status != kExitDone)
            return status;
    printSheet(view, json, out);
    return result.outcome == sheet::Outcome::Calculated ? kExitDone : kExitNotCalculated;
}

} // namespace tubrix::cli
