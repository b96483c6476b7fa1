#pragma once
// Texts of the status line. They are Spanish in both interface languages.

#include <string_view>

namespace tubrix::sheet::status {

inline constexpr std::string_view kCalculated = "Cálculo realizado";
inline constexpr std::string_view kChooseMethod = "Seleccione un método de cálculo";
inline constexpr std::string_view kBadData = "Datos erroneos";
inline constexpr std::string_view kModified = "Datos modificados. Cálculo no realizado";
// A depth search that cannot reach its tolerance at the resolution of
// doubles (a section or discharge far outside practical sizes).
inline constexpr std::string_view kNoConvergence = "El cálculo no converge";
// A search stopped on its absolute tolerance with a result farther from its
// target than a millionth of it: the values are too small for the
// tolerances (a discharge of a billionth of a litre a second).
inline constexpr std::string_view kImprecise = "Cálculo impreciso: valores demasiado pequeños";

} // namespace tubrix::sheet::status
