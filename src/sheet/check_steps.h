#pragma once
// The steps of a method's input checks: bounds on the given values, each
// named by the check it makes, and the engine routines and nudges that run
// between them. The method table lists each method's sequence; validation
// runs it.

#include <variant>

namespace tubrix::sheet {

enum class Check {
    Width,
    SlopeLow,
    SlopeHigh,
    RoughnessLow,
    RoughnessHigh,
    Discharge,
    Velocity,
    Froude,
    DepthLow,
    DepthHigh,
    FillingLow,
    FillingHigh,
    Capacity,
    // Prandtl–Colebrook's roughness and the water's viscosity.
    KbLow,
    KbHigh,
    Viscosity,
};

// Engine routines and nudges that a check sequence runs between its bounds;
// the two capacity comparisons fail with Check::Capacity.
enum class Routine {
    FillingNudge,      // a filling of exactly 100 % goes just below it
    MaxCapacity,       // yQmax, Qmax, vQmax from WN, n, i
    Height,            // HN
    DepthFromFilling,  // y from PorcY
    DepthFromFroude,   // y from Q and F
    Geometry,          // A, T, Pm at y
    AreaFromDischarge, // A = Q / v
    MaxArea,           // Amax
    DischargeFits,     // Q <= Qmax
    AreaFits,          // A <= Amax
};

// One step of a method's sequence: a bound or a routine.
using CheckStep = std::variant<Check, Routine>;

} // namespace tubrix::sheet
