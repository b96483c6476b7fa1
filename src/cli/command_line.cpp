/*
 * Helpers shared by the subcommands: the usage line, the field help with the method list and the
 * default units filled in, the water temperature, the path validator, usage errors, today's date,
 * and the parsing of --sizes.
 */
#include "cli/command_line.h"

#include "sheet/method_table.h"
#include "sheet/number_text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <utility>
#include <vector>

namespace tubrix::cli {

// Printed after every usage error and used as the application's footer.
const char* const kUsage =
    "usage: tubrix-cli calc --method N [--friction LAW] [--units Q,V,G,D,S,A] [--lang es|en] [--json] [--pdf OUT.pdf] "
    "FIELD=VALUE ... "
    "| tubrix-cli open FILE [--json | --report | --summary] [--pdf OUT.pdf] | "
    "tubrix-cli curve WN=.. n=.. i=.. [Q=..] [--points N] [--units ..] [--csv [--decimal comma] | --json] | "
    "tubrix-cli batch IN.csv [-o OUT.csv] [--units ..] [--json] [--separator ,|;] [--decimal point|comma]";

namespace {

// fieldHelp replaces the first "{methods}" and "{defaultUnits}" in this text without checking that
// they are there.
constexpr const char* kFieldHelp = R"(Given values, FIELD=VALUE:
  FIELD is a field of the calculation record: WN (width), n (Manning's
  roughness), i (slope), Q (discharge), y (depth), v (velocity), F (Froude
  number), PorcY (filling, % of the height), Titulo (the title), or any other
  field of the sheet. Fields not given are 0. VALUE uses the point as decimal
  separator whatever the locale, e.g. WN=1200 i=0.1 n=0.013 Q=1.

Methods and their given values (always WN):
{methods}

Friction, --friction manning|colebrook|colebrook-dwa: Manning's formula with
n (the default), or the Prandtl-Colebrook law with the operational roughness
kb (in the geometry unit, as WN) and the water's kinematic viscosity nu
(m²/s, default 1.31E-06, water at 10 °C; or --temperature C for water at
C °C): colebrook applies the law at every depth with that depth's Rh,
colebrook-dwa to the full section, scaled to a depth by (Rh/Rh full)^0.625.
A method given n is given kb, and a method that finds n finds kb.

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
which are carried through. A column may name its unit, WN (mm) or Q (l/s):
its magnitude is read and written in it; the others are in the --units
chosen. The file's kind is read from its header: ',' between cells with the
decimal point, or ';' with the decimal comma (--separator and --decimal say
otherwise). Every row gives a row of OUT.csv (or of the standard output, also
-o -) with the input's columns, "status" and every computed field, in the
same kind of CSV; with --json one JSON object per line. A refused row says
why in its status. The output may not be the input. Exit status: 0 every row
calculated, 1 some refused, 2 the file or the command line cannot be read or
the output cannot be written, 130 stopped by Ctrl-C (the rows done so far
are written), 143 or 129 ended by SIGTERM or SIGHUP (nothing written).
)";

} // namespace

namespace {

// The methods with their given values other than WN, five to a line in
// columns 14 wide, the numbers ending in each column's fourth place.
std::string methodLines()
{
    // Each number ends at column place*14+3. Method 1 is padded to start at 3 and method 12, in
    // place 1, at 14+4-2 = 16. When the line is already past that start, a single space is used
    // instead.
    constexpr size_t kColumn = 14, kPerLine = 5;
    std::string lines, line;
    for (int m = 1; m <= sheet::kMethodCount; ++m) {
        const size_t place = static_cast<size_t>(m - 1) % kPerLine;
        const std::string number = std::to_string(m);
        const size_t start = place * kColumn + 4 - number.size();
        line.append(line.size() < start ? start - line.size() : 1, ' ');
        line += number + " ";
        // Width is left out because every method is given WN, as the help says.
        for (sheet::Quantity q : sheet::methodDefinition(m)->given)
            if (q != sheet::Quantity::Width)
                line += " " + std::string(sheet::quantityField(q));
        // A line is flushed after its fifth method or after the last method, with lines joined by
        // newlines.
        if (place == kPerLine - 1 || m == sheet::kMethodCount) {
            lines += (lines.empty() ? "" : "\n") + line;
            line.clear();
        }
    }
    return lines;
}

} // namespace

// The field help with the methods and the initial units filled in.
std::string fieldHelp()
{
    std::string help = kFieldHelp;
    // Replaces each placeholder in turn.
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"{methods}", methodLines()}, {"{defaultUnits}", initialUnitsText()}})
        help.replace(help.find(mark), mark.size(), value);
    return help;
}

void applyWaterTemperature(engine::HojaCalculo& record, const std::optional<double>& celsius,
                           const std::set<std::string>& given)
{
    // nu counts as given when an assignment named it.
    sheet::applyWaterTemperature(record, celsius, given.count("nu") > 0);
}

// In a CLI11 validator an empty string means the value is accepted.
std::string emptyPathProblem(const std::string& path)
{
    return path.empty() ? "an empty file name" : "";
}

int usageError(std::ostream& err, const std::string& message)
{
    err << "tubrix-cli: " << message << '\n' << kUsage << '\n';
    return kExitUsage;
}

reports::CalendarDate todayDate()
{
    // Local time. tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

std::string today()
{
    const reports::CalendarDate date = todayDate();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

// Splits on commas. The loop runs one past the end so that the last part is handled too. Any empty
// part (empty text, "1,,2", a trailing comma), any non-positive or NaN value, is a usage error.
// The widths are returned in ascending order, with duplicates kept.
std::vector<double> parseSizes(const std::string& text)
{
    std::vector<double> sizes;
    std::string part;
    for (size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != ',') {
            part += text[k];
            continue;
        }
        const std::optional<double> value = sheet::parseNumber(part, sheet::NumberFormat::point());
        if (!value || !(*value > 0))
            throw UsageError("--sizes takes positive widths separated by commas, not '" + part + "'");
        sizes.push_back(*value);
        part.clear();
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace tubrix::cli
