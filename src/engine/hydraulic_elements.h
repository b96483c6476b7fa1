#pragma once
// The hydraulic elements of the section: every quantity of uniform flow at
// a given depth, and its ratio to the full section, for a given width,
// roughness and slope. They come straight from the section's geometry and
// the friction law: a depth is given, so no search is needed.
//
// The full section is taken as CapacidadSeccionLlena takes it, a hair below
// the crown, so that Q/Qll is exactly 1 there; the crown row itself is
// evaluated at that depth (at the crown itself the free surface has no
// width and the Froude number no meaning).

#include "engine/friction.h"
#include "engine/hydraulics.h"

#include <vector>

namespace tubrix::engine {

struct ElementRow {
    double y = 0;   // depth (m)
    double A = 0;   // area (m2)
    double Pm = 0;  // wetted perimeter (m)
    double Rh = 0;  // hydraulic radius (m)
    double T = 0;   // top width (m)
    double v = 0;   // velocity (m/s)
    double Q = 0;   // discharge (m3/s)
    double F = 0;   // Froude number (0 for an empty section)
    double E = 0;   // specific energy (m)
    double tau = 0; // boundary shear stress rho g Rh i (N/m2)
    // Ratios to the full section.
    double yRatio = 0;  // y / HN
    double QRatio = 0;  // Q / Qll
    double vRatio = 0;  // v / vll
    double ARatio = 0;  // A / Amax
    double RhRatio = 0; // Rh / Rh full
};

// The full section of a width, roughness and slope, which the ratios refer
// to.
struct FullSection {
    double WN = 0;
    Friction friction = Friction::manning(0);
    double i = 0;
    double HN = 0;
    double yFull = 0; // the depth taken as full: a hair below the crown
    double Amax = 0, PmFull = 0, RhFull = 0;
    double Qll = 0, vll = 0;
};

FullSection SeccionLlena(double WN, const Friction& friction, double i);
FullSection SeccionLlena(double WN, double n, double i); // under Manning

// The elements at depth y, from the invert (0, an empty section) to the
// crown (HN, taken as yFull); depths outside are clamped to that range.
ElementRow ElementosHidraulicos(const FullSection& full, double y);

// `points` rows at evenly spaced y/HN from 0 to 1 (points >= 2).
std::vector<ElementRow> TablaElementos(const FullSection& full, int points);

} // namespace tubrix::engine
