#include "print/sheet_texts.h"

namespace tubrix::print {

namespace {

// In the order of SheetText.
constexpr sheet::Texts kTexts[] = {
    {"Página %1 de %2", "Page %1 of %2"},
    {"Fecha: ", "Date: "},
    {"Hoja de cálculo hidráulico · Conducción ovoide en régimen uniforme",
     "Hydraulic calculation sheet · Egg-shaped sewer in uniform flow"},
    {"(sin título)", "(untitled)"},
    {"Datos", "Given values"},
    {"Estado del flujo", "Flow state"},
    {"Ecuaciones: Manning v = i^(1/2)·Rh^(2/3)/n, Rh = A/Pm; continuidad Q = v·A; Froude F = v/√(g·A/T), "
     "g = 9,81 m/s²; energía específica E = y + v²/2g. Sección ovoide normalizada de ancho WN y altura "
     "HN = 1,5·WN (solera de radio 0,25·WN, hastiales de 1,5·WN, clave de 0,5·WN).",
     "Equations: Manning v = i^(1/2)·Rh^(2/3)/n, Rh = A/Pm; continuity Q = v·A; Froude F = v/√(g·A/T), "
     "g = 9.81 m/s²; specific energy E = y + v²/2g. Standard egg-shaped section of width WN and height "
     "HN = 1.5·WN (invert radius 0.25·WN, sides 1.5·WN, crown 0.5·WN)."},
    {"Ecuaciones: Prandtl-Colebrook v = −2·log10(2,51·ν/(4Rh·√(2g·4Rh·i)) + kb/(14,84·Rh))·√(2g·4Rh·i), "
     "Rh = A/Pm (con DWA, v = v_llena·(Rh/Rh_llena)^0,625); continuidad Q = v·A; Froude F = v/√(g·A/T), "
     "g = 9,81 m/s²; energía específica E = y + v²/2g. Sección ovoide normalizada de ancho WN y altura "
     "HN = 1,5·WN.",
     "Equations: Prandtl-Colebrook v = −2·log10(2.51·ν/(4Rh·√(2g·4Rh·i)) + kb/(14.84·Rh))·√(2g·4Rh·i), "
     "Rh = A/Pm (with DWA, v = v_full·(Rh/Rh_full)^0.625); continuity Q = v·A; Froude F = v/√(g·A/T), "
     "g = 9.81 m/s²; specific energy E = y + v²/2g. Standard egg-shaped section of width WN and height "
     "HN = 1.5·WN."},
    {"Tipo de flujo: ", "Flow type: "},
    {". El mismo caudal circula también con el calado y2 (ver figura).",
     ". The same discharge also flows at the depth y2 (see the figure)."},
};

} // namespace

std::string_view sheetText(SheetText text, sheet::Language language)
{
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

} // namespace tubrix::print
