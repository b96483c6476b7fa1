#pragma once
// The texts of the printed calculation sheet, one column per language: a
// sheet is in one language all through, whatever the window's status line
// says. "%1" and "%2" stand for the numbers or names put in them.

#include "reports/report.h"
#include "sheet/language.h"

#include <string>
#include <string_view>

namespace tubrix::print {

enum class SheetText {
    PageOf,             // "Página %1 de %2"
    Date,               // "Fecha: %1"
    DatePattern,        // "%1 de %2 de %3": the day, the month's name, the year
    ProjectLine,        // the line above the heading, naming the project
    Heading,            // the line above the title
    Untitled,           // a sheet without a title
    MethodLine,         // "Método %1 · Datos de entrada: %2"
    Given,              // the given values' table
    FlowState,          // the flow state's table
    Equations,          // the equations used; "%1" g, "%2" 1.5, "%3" 0.25, "%4" 0.5
    EquationsColebrook, // under Prandtl–Colebrook; also "%5" 2.51, "%6" 14.84, "%7" 0.625, "%8" the law and ν
    FlowType,           // "Tipo de flujo: %1 (F = %2)."
    Subcritical,        // the flow types
    Critical,           //
    Supercritical,      //
    Program,            // the foot of every page: "Tubrix, versión %1"
};

std::string_view sheetText(SheetText text, sheet::Language language);

// A date as the sheet's language writes it: "12 de diciembre de 2026",
// "12 December 2026" (the month by name: 12/11 reads two ways).
std::string sheetDate(const reports::CalendarDate& date, sheet::Language language);

// The flow type of the record ("Subcrítico", ...) in the sheet's language;
// any other text as it is.
std::string_view flowTypeIn(std::string_view tipoFlujo, sheet::Language language);

} // namespace tubrix::print
