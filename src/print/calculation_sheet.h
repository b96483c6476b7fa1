#pragma once
// The calculation sheet as a printable page: the calculation annex of a
// project. One A4 page (US Letter where the user's measurement system is
// the US one), made from a calculated record in the units and language of
// the window: the project line and title, the date, the method and what it
// was given, the given values as given, every result grouped as on the
// sheet, the section drawn to scale with its water lines, the hydraulic-
// elements chart with the operating point, and the equations used. Text and
// lines stay vectors: the page's text can be searched and selected.
//
// A sheet is in its language all through (names, flow type, method line,
// date) and writes every number with the source's decimal mark. A long
// title wraps, a word wider than the page anywhere; what does not fit one
// page goes on the next, under the same header. The foot of every page
// names the program and its version and numbers the page.

#include "print/chart_painter.h"
#include "print/section_painter.h"
#include "reports/report.h"

#include <QByteArray>
#include <QLocale>
#include <QSizeF>

#include <optional>
#include <string>
#include <string_view>

namespace tubrix::print {

enum class Paper { A4, Letter };

// Letter where the locale measures in US units, A4 elsewhere.
Paper paperFor(const QLocale& locale);

// The PDF file's bytes; nothing when there is no calculation to show (the
// source's status is not "Cálculo realizado").
std::optional<QByteArray> calculationSheetPdf(const reports::ReportSource& source, Paper paper);

// Writes the sheet to `path` without ever leaving half a file there (an
// old file stays as it was on any failure); false when it could not.
bool writeCalculationSheet(const reports::ReportSource& source, Paper paper, const std::string& path);

// The version the sheets' foot names ("0.1.0").
std::string_view programVersion();

// The section drawing and the chart as the sheet lays them out in points,
// each in a box of its size on the page with its top left corner at (0, 0):
// what the page paints, for checks of where the labels went. Nothing
// without a calculation.
struct SheetFigures {
    QSizeF sectionSize, chartSize;
    SectionScene section;
    drawing::ElementsChart chart;
    ChartScene chartScene;
};
std::optional<SheetFigures> sheetFigures(const reports::ReportSource& source, Paper paper);

// Painting needs Qt's GUI application; the command line makes one that
// draws offscreen, so no display is needed.
void ensurePrintingApplication();

} // namespace tubrix::print
