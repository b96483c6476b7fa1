/*
 * Looks up the texts of a sized reach in the chosen language by indexing a table whose rows follow
 * the order of SizingText. It also maps each kind of size check to its shown name and to its key
 * in files and JSON. Each check's name comes from that same table, so a new kind needs a row
 * there, an enumerator, and a case in both switches.
 */
#include "reports/sizing_texts.h"

namespace tubrix::reports {

namespace {

// In the order of SizingText.
constexpr sheet::Texts kTexts[] = {
    {"Dimensionado del tramo", "Sizing of the reach"},
    {"Q = %1, %2, i = %3", "Q = %1, %2, i = %3"},
    {"Límite de llenado: Q ≤ Qll (y/HN ≤ %1)", "Filling limit: Q ≤ Qll (y/HN ≤ %1)"},
    {"Límite de llenado: y/HN ≤ %1", "Filling limit: y/HN ≤ %1"},
    {"WN* = %1 → %2 (margen %3)", "WN* = %1 → %2 (margin %3)"},
    {"Ningún tamaño de la serie lleva Q dentro del límite de llenado: WN* = %1. Mejor candidato: %2.",
     "No size of the series carries Q within the filling limit: WN* = %1. Best candidate: %2."},
    {"Comprobaciones a %1:", "Checks at %1:"},
    {"Llenado y/HN a Q", "Filling y/HN at Q"},
    {"Velocidad máxima a Q", "Maximum velocity at Q"},
    {"Velocidad mínima a Qmin", "Minimum velocity at Qmin"},
    {"Tensión tangencial mínima a Qmin", "Minimum shear stress at Qmin"},
    {"cumple", "holds"},
    {"no cumple", "fails"},
    {"Pendiente mínima para la autolimpieza a %1: %2", "Least self-cleansing slope at %1: %2"},
    {"Ninguna pendiente hasta el 10 % hace autolimpiante %1", "No slope up to 10 % makes %1 self-cleansing"},
    {"Tamaños de la serie", "Sizes of the series"},
    {"no lleva Q", "does not carry Q"},
};

} // namespace

std::string_view sizingText(SizingText text, sheet::Language language)
{
    // The enumerator's value is used as the row index, so a row added or moved in kTexts without
    // the same change in SizingText shifts every later text. For example, SizingText::Holds is 11
    // and reads {"cumple", "holds"}.
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

std::string_view checkName(engine::SizeCheck::Kind kind, sheet::Language language)
{
    switch (kind) {
    case engine::SizeCheck::Kind::Filling: return sizingText(SizingText::CheckFilling, language);
    case engine::SizeCheck::Kind::VelocityMax: return sizingText(SizingText::CheckVelocityMax, language);
    case engine::SizeCheck::Kind::VelocityMin: return sizingText(SizingText::CheckVelocityMin, language);
    case engine::SizeCheck::Kind::ShearMin: return sizingText(SizingText::CheckShearMin, language);
    }
    // Reached only for a value outside the four enumerators, which gets an empty name.
    return {};
}

std::string_view checkKey(engine::SizeCheck::Kind kind)
{
    switch (kind) {
    case engine::SizeCheck::Kind::Filling: return "filling";
    case engine::SizeCheck::Kind::VelocityMax: return "vmax";
    case engine::SizeCheck::Kind::VelocityMin: return "vmin";
    case engine::SizeCheck::Kind::ShearMin: return "taumin";
    }
    // As with the name, a value outside the enumerators gets an empty key.
    return {};
}

} // namespace tubrix::reports
