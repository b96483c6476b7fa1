#pragma once
// A sewer network to design: reaches (pipes) between manholes (nodes),
// water running from `from` to `to`, forming a forest of trees that drain
// to outlets (nodes with no outgoing reach). Plain data over ids and
// numbers, in calculation units (m, m3/s, m/m); the tables and GIS layers
// they come from are read elsewhere (network_io).
//
// A reach may come with what already exists: its width (kept), its inverts
// (kept; the slope follows). An empty value means "not given": no flow, no
// population, a width and inverts to design.

#include "engine/hoja_calculo.h"

#include <optional>
#include <string>
#include <vector>

namespace tubrix::network {

struct ReachInput {
    std::string id, from, to;
    std::optional<double> length;               // m
    double Q = 0;                               // design inflow entering at the upper end (m3/s)
    double pop = 0;                             // population served at the upper end (persons)
    double Qmin = 0;                            // minimum inflow entering at the upper end (m3/s)
    std::optional<double> roughness;            // n, or kb (m); the network's default when not given
    std::optional<double> WN;                   // an existing width (m), kept
    std::optional<double> invertUp, invertDown; // existing inverts (m), kept
};

struct NodeInput {
    std::string id;
    std::optional<double> ground; // ground level (m)
};

// The peak factor of the population's flow: Harmon's 1 + 14/(4 + sqrt(P/1000)),
// or a constant.
struct PeakFactor {
    std::optional<double> constant; // none: Harmon's
    double of(double population) const;
};

struct DesignOptions {
    // Flows.
    double perCapita = 200;    // litres per person per day
    double returnFactor = 0.8; // share of the water supplied that returns as sewage
    PeakFactor peak;           // Harmon's by default
    double qminFloor = 0.0015; // the least minimum flow (m3/s)
    bool qminGiven = true;     // false where the input has neither pop nor Qmin: Qmin = Q
    // Geometry of the profile.
    double cover = 1.2;    // least cover over the crown (m)
    double minDrop = 0.03; // fall of crowns and inverts through a manhole (m)
    double minSlope = 0;   // m/m
    double maxDrop = 0.5;  // above it, a drop manhole (m)
    double maxDepth = 6;   // of excavation, ground less invert (m)
    // Hydraulics.
    engine::FrictionLaw friction = engine::FrictionLaw::Manning;
    std::optional<double> roughness;                                 // the default n, or kb (m)
    double nu = 1.31e-6;                                             // m2/s
    std::optional<double> maxFilling, vmin, vmax, taumin;            // as for sizing a reach
    std::vector<double> sizes = {0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4}; // widths (m)
};

} // namespace tubrix::network
