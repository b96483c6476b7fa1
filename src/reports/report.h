#pragma once
// The report and the summary of a calculation, as tab-separated text for
// the clipboard: a grid of rows by four cells, each line a tab before each
// cell, lines separated by a single carriage return and the text beginning
// with one. The report lists every quantity under the section headings of
// the sheet (66 lines); the summary only the principal ones (56 lines).
// Numbers are plain decimal text (up to 15 significant digits, the user's
// decimal separator); names, symbols and headings are the captions the
// window shows, so they follow its language and units.

#include "engine/hoja_calculo.h"
#include "sheet/calculation.h"
#include "sheet/captions.h"
#include "sheet/number_text.h"
#include "units/current_units.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::reports {

struct SizingTable;

// A day of the calendar: the run date, which the printed sheet writes in
// its own language's way.
struct CalendarDate {
    int year = 0, month = 0, day = 0; // 1..12, 1..31; all 0 when unknown
};

// What a report reads: the record, the window's language and units (the
// names, symbols and headings are the sheet's captions in them), the status
// line, the method, the date and the help page. The calculation sheet (PDF)
// reads the same, the values the method was given and the other normal
// depth for its drawings.
struct ReportSource {
    const engine::HojaCalculo& record; // in the units shown
    sheet::Language language;
    const units::TablasUnidades& tables;
    const units::UnidadesActuales& units;
    std::string status;       // the status line
    int method = 0;           // 1..13; 0 for none
    std::string datosEntrada; // "Datos de entrada: WN, n, i, Q"
    std::string runDate;      // the run date in the user's short-date format
    std::string helpAddress;  // row 6: the address of the help page
    sheet::NumberFormat format;
    std::optional<double> secondDepth = {};    // the other normal depth, shown depth unit
    std::vector<sheet::GivenValue> given = {}; // as the calculation read them
    CalendarDate date = {};                    // the run date
    // A sized reach's design (criteria, the series, the checks, WN*), which
    // its calculation sheet adds; none for any other calculation.
    std::shared_ptr<const SizingTable> design = {};
};

// Where a report is made and how it writes: the language and units of its
// captions, the run date, the help page's address and the number format.
struct ReportSetting {
    sheet::Language language;
    const units::TablasUnidades& tables;
    const units::UnidadesActuales& units;
    std::string runDate;
    std::string helpAddress;
    sheet::NumberFormat format;
    CalendarDate date = {}; // the same run date, for the printed sheet
};

// The source of the report of a calculation just run on `record`: its
// status, method, input notice, given values and second depth come from
// `result`.
ReportSource reportSourceOf(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                            const ReportSetting& setting);

// Row 4: names the project.
inline constexpr std::string_view kProjectLine = "Proyecto Tubrix: calculadora libre de tubos ovoides";

std::string buildReport(const ReportSource& source);
std::string buildSummary(const ReportSource& source);

inline constexpr int kReportLines = 66;
inline constexpr int kSummaryLines = 56;

} // namespace tubrix::reports
