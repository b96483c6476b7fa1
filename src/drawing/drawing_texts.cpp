/*
 * Looks up a drawing text by casting the DrawingText value to an index into a table of Spanish and
 * English pairs, so the table's rows must stay in the enum's order.
 */
#include "drawing/drawing_texts.h"

namespace tubrix::drawing {

namespace {

// In the order of DrawingText.
constexpr sheet::Texts kTexts[] = {
    {"Elementos hidráulicos de la sección", "Hydraulic elements of the section"},
    {"Relación con la sección llena", "Ratio to the full section"},
    {" máx = ", " max = "},
    {"Ovoide WN = %1, n = %2, i = %3", "Egg-shaped section WN = %1, n = %2, i = %3"},
    {", Q = %1", ", Q = %1"},
};

} // namespace

std::string_view drawingText(DrawingText text, sheet::Language language)
{
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

} // namespace tubrix::drawing
