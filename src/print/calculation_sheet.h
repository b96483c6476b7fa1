#pragma once
// The calculation sheet as a printable page: the calculation annex of a
// project. One A4 page (US Letter where the user's measurement system is
// the US one), made from a calculated record in the units and language of
// the window: the project line and title, the date, the method and what it
// was given, the given values, every result grouped as on the sheet, the
// section drawn to scale with its water lines, the hydraulic-elements chart
// with the operating point, and the equations used. Text and lines stay
// vectors: the page's text can be searched and selected. A title too long
// for one line wraps; what does not fit one page goes on a second, and the
// pages are then numbered.

#include "reports/report.h"

#include <QByteArray>
#include <QLocale>

#include <optional>
#include <string>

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

// Painting needs Qt's GUI application; the command line makes one that
// draws offscreen, so no display is needed.
void ensurePrintingApplication();

} // namespace tubrix::print
