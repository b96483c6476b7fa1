#pragma once
// The texts of the printed calculation sheet that follow the language, one
// column per language. "%1" and "%2" stand for the numbers put in them.

#include "sheet/language.h"

#include <string_view>

namespace tubrix::print {

enum class SheetText {
    PageOf,             // "Página %1 de %2"
    Date,               // "Fecha: "
    Heading,            // the line above the title
    Untitled,           // a sheet without a title
    Given,              // the given values' table
    FlowState,          // the flow state's table
    Equations,          // the equations used
    EquationsColebrook, // the same under Prandtl–Colebrook
    FlowType,           // "Tipo de flujo: "
    SecondDepthNote,    // the same discharge at the depth y2
};

std::string_view sheetText(SheetText text, sheet::Language language);

} // namespace tubrix::print
