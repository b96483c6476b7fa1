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
// Under Prandtl–Colebrook: a velocity above a smooth wall's (a method that
// finds kb would find it negative), and data for which the law gives no
// turbulent flow (a slope or a section too small).
inline constexpr std::string_view kBeyondSmoothWall =
    "La velocidad supera la de una pared lisa: la rugosidad kb sería negativa";
inline constexpr std::string_view kNoTurbulentFlow =
    "La ley de Prandtl-Colebrook no da flujo turbulento con estos datos";
// A search stopped on its absolute tolerance with a result farther from its
// target than a millionth of it: the values are too small for the
// tolerances (a discharge of a billionth of a litre a second).
inline constexpr std::string_view kImprecise = "Cálculo impreciso: valores demasiado pequeños";

} // namespace tubrix::sheet::status
