#pragma once
// The calculation record behind the sheet: two texts and thirty-three numbers,
// declared in the order in which the sheet reads its boxes. The engine's
// methods work on it by reference in calculation units (m, m2, m/s, m3/s,
// slope as m/m); outside a calculation it holds the values in the units the
// user sees. The sheet, the unit conversion, files and reports all address
// the same fields by these names.

#include <string>

namespace tubrix::engine {

// The friction law of a calculation: Manning's formula with the sheet's n,
// or the Prandtl–Colebrook law with an operational roughness kb, evaluated
// at every depth (Colebrook) or by the DWA treatment (engine/friction.h).
enum class FrictionLaw { Manning, Colebrook, ColebrookDwa };

struct HojaCalculo {
    std::string Titulo{};      // free title, never touched by a calculation
    std::string TipoFlujo{};   // "Subcrítico", "Crítico" or "Supercrítico"
    double WN = 0;             // nominal width (m)
    double n = 0;              // Manning's roughness coefficient
    double i = 0;              // bed slope (m/m)
    double y = 0;              // flow depth (m)
    double A = 0;              // flow area (m2)
    double T = 0;              // top width (m)
    double Pm = 0;             // wetted perimeter (m)
    double Q = 0;              // discharge (m3/s)
    double v = 0;              // mean velocity (m/s)
    double Rh = 0;             // hydraulic radius (m)
    double HN = 0;             // nominal height, 1.5 WN (m)
    double PorcY = 0;          // filling by depth, y / HN (%)
    double Amax = 0;           // area of the full section (m2)
    double PorcA = 0;          // filling by area, A / Amax (%)
    double K = 0;              // conveyance (m3/s)
    double L = 0;              // hydraulic depth A / T (m)
    double F = 0;              // Froude number
    double hv = 0;             // velocity head (m)
    double E = 0;              // specific energy (m)
    double ResManning = 0;     // Manning residual n2 v2 / Rh^(4/3) - i (m/m)
    double ResContinuidad = 0; // continuity residual v A - Q (m3/s)
    double yQll = 0;           // depth of the full section (m)
    double Qll = 0;            // discharge of the full section (m3/s)
    double vQll = 0;           // velocity of the full section (m/s)
    double yQmax = 0;          // depth of maximum discharge (m)
    double Qmax = 0;           // maximum discharge (m3/s)
    double vQmax = 0;          // velocity at maximum discharge (m/s)
    double icrit = 0;          // critical slope (m/m)
    double ycrit = 0;          // critical depth (m)
    double vcrit = 0;          // critical velocity (m/s)
    double Emin = 0;           // minimum specific energy (m)
    double yConj = 0;          // conjugate depth: same energy, other side of ycrit (m)
    double vConj = 0;          // velocity at the conjugate depth (m/s)

    // Beyond the sheet's own rows: the friction law and, under
    // Prandtl–Colebrook, the roughness and the water's viscosity.
    FrictionLaw friction = FrictionLaw::Manning;
    double kb = 0;       // operational roughness (m)
    double nu = 1.31e-6; // kinematic viscosity (m2/s), water at 10 °C

    bool operator==(const HojaCalculo&) const = default;
};

} // namespace tubrix::engine
