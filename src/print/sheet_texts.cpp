/*
 * Looks up the printed sheet's fixed texts by SheetText and returns the Spanish or English column
 * through sheet::textIn. It also builds the two texts that need more than a lookup. sheetDate
 * fills the date pattern with the day, the month's name and the year. flowTypeIn turns the
 * engine's flow-type names into the sheet's language. kTexts is indexed by the enum's value, so
 * its rows must stay in SheetText's order.
 */
#include "print/sheet_texts.h"

#include "engine/hydraulics.h"

namespace tubrix::print {

namespace {

// In the order of SheetText.
constexpr sheet::Texts kTexts[] = {
    {"Página %1 de %2", "Page %1 of %2"},
    {"Fecha: %1", "Date: %1"},
    {"%1 de %2 de %3", "%1 %2 %3"},
    {"Proyecto Tubrix: calculadora libre de tubos ovoides", "Tubrix project: a free calculator for egg-shaped pipes"},
    {"Hoja de cálculo hidráulico · Conducción ovoide en régimen uniforme",
     "Hydraulic calculation sheet · Egg-shaped sewer in uniform flow"},
    {"(sin título)", "(untitled)"},
    {"Método %1 · Datos de entrada: %2", "Method %1 · Given: %2"},
    {"Datos", "Given values"},
    {"Estado del flujo", "Flow state"},
    {"Ecuaciones: Manning v = i^(1/2)·Rh^(2/3)/n, Rh = A/Pm; continuidad Q = v·A; Froude F = v/√(g·A/T), "
     "g = %1 m/s²; energía específica E = y + v²/2g. Sección ovoide normalizada de ancho WN y altura "
     "HN = %2·WN (solera de radio %3·WN, hastiales de %2·WN, clave de %4·WN).",
     "Equations: Manning v = i^(1/2)·Rh^(2/3)/n, Rh = A/Pm; continuity Q = v·A; Froude F = v/√(g·A/T), "
     "g = %1 m/s²; specific energy E = y + v²/2g. Standard egg-shaped section of width WN and height "
     "HN = %2·WN (invert radius %3·WN, sides %2·WN, crown %4·WN)."},
    {"Ecuaciones: Prandtl-Colebrook v = −2·log10(%5·ν/(4Rh·√(2g·4Rh·i)) + kb/(%6·Rh))·√(2g·4Rh·i), Rh = A/Pm "
     "(con DWA, v = v_llena·(Rh/Rh_llena)^%7); continuidad Q = v·A; Froude F = v/√(g·A/T), g = %1 m/s²; energía "
     "específica E = y + v²/2g. Sección ovoide normalizada de ancho WN y altura HN = %2·WN. %8.",
     "Equations: Prandtl-Colebrook v = −2·log10(%5·ν/(4Rh·√(2g·4Rh·i)) + kb/(%6·Rh))·√(2g·4Rh·i), Rh = A/Pm "
     "(with DWA, v = v_full·(Rh/Rh_full)^%7); continuity Q = v·A; Froude F = v/√(g·A/T), g = %1 m/s²; specific "
     "energy E = y + v²/2g. Standard egg-shaped section of width WN and height HN = %2·WN. %8."},
    {"Tipo de flujo: %1 (F = %2).", "Flow type: %1 (F = %2)."},
    {"Subcrítico", "Subcritical"},
    {"Crítico", "Critical"},
    {"Supercrítico", "Supercritical"},
    {"Tubrix, versión %1", "Tubrix, version %1"},
};

// Indexed by month − 1: month 1 reads kMonths[0], "enero" or "January".
constexpr sheet::Texts kMonths[12] = {
    {"enero", "January"},   {"febrero", "February"},   {"marzo", "March"},
    {"abril", "April"},     {"mayo", "May"},           {"junio", "June"},
    {"julio", "July"},      {"agosto", "August"},      {"septiembre", "September"},
    {"octubre", "October"}, {"noviembre", "November"}, {"diciembre", "December"},
};

} // namespace

std::string_view sheetText(SheetText text, sheet::Language language)
{
    // The enum's underlying value is the row index: SheetText::Date, value 1, picks {"Fecha: %1",
    // "Date: %1"}. Each SheetText entry needs a row at the same position here.
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

std::string sheetDate(const reports::CalendarDate& date, sheet::Language language)
{
    // A month outside 1–12 would index outside kMonths, so the answer is an empty string instead.
    // The day and the year are not checked.
    if (date.month < 1 || date.month > 12)
        return {};
    // The three values fill %1, %2 and %3 in order. Day 5, month 3 and a year y give "5 de marzo
    // de y" in Spanish and "5 March y" in English.
    return sheet::filledIn(sheetText(SheetText::DatePattern, language),
                           {std::to_string(date.day), std::string(sheet::textIn(kMonths[date.month - 1], language)),
                            std::to_string(date.year)});
}

std::string_view flowTypeIn(std::string_view tipoFlujo, sheet::Language language)
{
    // The text is compared exactly with the engine's own names. Any other spelling or case falls
    // through to the last return.
    if (tipoFlujo == engine::kSubcritico)
        return sheetText(SheetText::Subcritical, language);
    if (tipoFlujo == engine::kCritico)
        return sheetText(SheetText::Critical, language);
    if (tipoFlujo == engine::kSupercritico)
        return sheetText(SheetText::Supercritical, language);
    // An unknown or empty flow type comes back unchanged as a view of the caller's text, so it
    // lasts only as long as that text.
    return tipoFlujo;
}

} // namespace tubrix::print
