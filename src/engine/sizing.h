#pragma once
// Sizing a reach: the smallest egg of a series of widths that carries a
// design discharge within a filling limit, the least continuous width that
// would, and the checks a reviewer applies at the chosen size.
//
// Glossary (calculation units):
//   Q, Qmin  design and minimum discharge (m3/s); Qmin is Q unless given
//   tau      boundary shear stress rho g Rh i (N/m2), rho = 1000 kg/m3
//   F        the filling limit y/HN; none: Q <= Qll, the full-section
//            capacity (below it the normal depth is unique)
//
// A size carries Q when Q is at most its capacity: Qll, or the discharge at
// the depth F HN. Below y(Qmax) the discharge grows with the depth, so
// carrying Q is the same as its lower normal depth staying within the limit.

#include "engine/friction.h"
#include "engine/hydraulics.h"

#include <optional>
#include <vector>

namespace tubrix::engine {

struct SizingCriteria {
    std::optional<double> maxFilling = {}; // y/HN at Q, 0 < F <= y(Qmax)/HN
    std::optional<double> vmax = {};       // at Q (m/s)
    std::optional<double> vmin = {};       // at Qmin (m/s)
    std::optional<double> taumin = {};     // at Qmin (N/m2)
};

// The friction law without a width: the DWA treatment needs each size's
// own full section.
struct FrictionModel {
    FrictionLaw law = FrictionLaw::Manning;
    double roughness = 0; // n, or kb (m)
    double nu = 0;        // m2/s
    Friction at(double WN) const;
};

struct SizingInput {
    double Q = 0;
    std::optional<double> Qmin;
    double i = 0;
    FrictionModel friction;
};

// Uniform flow of a discharge in a size, at its lower normal depth.
struct FlowAt {
    double y = 0;      // m
    double yRatio = 0; // y / HN
    double A = 0, Rh = 0;
    double v = 0;   // m/s
    double F = 0;   // Froude number
    double tau = 0; // N/m2
};

// The flow of Q in a section of width WN at slope i: nothing where Q is
// above the section's maximum discharge.
std::optional<FlowAt> FlujoUniforme(double WN, const Friction& friction, double i, double Q);

struct SizeCheck {
    enum class Kind { Filling, VelocityMax, VelocityMin, ShearMin };
    Kind kind;
    double value;
    double limit;
    bool holds;
};

struct SizeTrial {
    double WN = 0, HN = 0; // m
    double capacity = 0;   // the most it carries within the limit (m3/s)
    bool carries = false;  // Q <= capacity
    std::optional<FlowAt> atQ, atQmin;
    std::vector<SizeCheck> checks; // the criteria given, in the order of SizeCheck::Kind
    bool allHold() const;
};

struct SizingResult {
    std::vector<SizeTrial> trials; // the series, smallest first
    std::optional<size_t> chosen;  // the smallest that carries Q
    size_t candidate = 0;          // the chosen size, or the largest when none carries
    double WNexact = 0;            // the least continuous width that carries Q (m)
    double limitRatio = 0;         // the filling limit as y/HN at the candidate
    // Where a self-cleansing check (vmin, taumin) fails at the candidate:
    // the least slope with which both hold there (none: not even at 10 %).
    std::optional<double> leastSlope;
    bool selfCleansingFails = false;
    bool allHold() const { return chosen && trials[*chosen].allHold(); }
};

// Sizes a reach over the widths of `series` (m, sorted, positive).
SizingResult Dimensionar(const SizingInput& input, const std::vector<double>& series, const SizingCriteria& criteria);

// The capacity of a width within the limit: Qll, or Q at maxFilling HN.
double CapacidadLimite(double WN, const Friction& friction, double i, std::optional<double> maxFilling);

// The largest filling limit a design may ask for: y(Qmax)/HN under
// Manning (about 0.953).
double LlenadoMaximo();

// The least slope at which Qmin is self-cleansing in a width: flows at vmin
// or faster, with a shear stress of taumin or more (either may be absent).
// Nothing where no slope up to 10 % makes it so; 0 where neither is given.
std::optional<double> PendienteAutolimpieza(double WN, const Friction& friction, double Qmin,
                                            std::optional<double> vmin, std::optional<double> taumin);

// The greatest slope at which Q flows at vmax or slower in a width (the
// slope whose normal depth fills the area Q / vmax). Nothing where no
// uniform flow of Q in the width is that slow.
std::optional<double> PendienteMaximaVelocidad(double WN, const Friction& friction, double Q, double vmax);

// The steepest slope the checks accept: 10 %.
inline constexpr double kPendienteMaxima = 0.1;

} // namespace tubrix::engine
