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
#include "sheet/number_text.h"

#include <functional>
#include <string>

namespace tubrix::reports {

struct ReportSource {
    const engine::HojaCalculo& record;              // in the units shown
    std::function<std::string(int row)> name;       // name caption of a row (Label1A)
    std::function<std::string(int element)> symbol; // symbol label or heading (Label1B)
    std::string status;                             // the status line
    std::string methodEntry;                        // "Metodo 1"
    std::string datosEntrada;                       // "Datos de entrada: WN, n, i, Q"
    std::string runDate;                            // the run date in the user's short-date format
    std::string projectLine;                        // row 4: names the project
    std::string helpAddress;                        // row 6: the address of the help page
    sheet::NumberFormat format;
};

std::string buildReport(const ReportSource& source);
std::string buildSummary(const ReportSource& source);

inline constexpr int kReportLines = 66;
inline constexpr int kSummaryLines = 56;

} // namespace tubrix::reports
