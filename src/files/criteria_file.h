#pragma once
// Design criteria files: a small named JSON file with the limits a design
// follows, so that a project's limits are written down once and loaded
// where they are needed (`--criteria FILE`, the sizing dialog).
//
//   {
//     "name": "Colector unitario, criterios del proyecto",
//     "max_filling": 0.75,      y/HN at the design discharge
//     "vmin": 0.6,              m/s at the minimum discharge
//     "vmax": 5.0,              m/s at the design discharge
//     "taumin": 2.5,            N/m2 at the minimum discharge
//     "sizes": [600, 700, ...]  widths in mm
//
//     and for designing a network:
//     "per_capita": 200,        litres per person per day
//     "return_factor": 0.8,     share of the supply that returns as sewage
//     "peak": "harmon",         Harmon's peak factor, or a constant (2.4)
//     "qmin_floor": 0.0015,     the least minimum flow, m3/s
//     "cover": 1.2,             least cover over the crown, m
//     "min_drop": 0.03,         fall of crowns and inverts in a manhole, m
//     "min_slope": 0.002,       m/m
//     "max_drop": 0.5,          above it, a drop manhole, m
//     "max_depth": 6            of excavation, m
//   }
//
// Values are in SI units whatever units the program shows; every key but
// "name" is optional; "note" is free text for the reader. A key the program
// does not know, or a value of the wrong kind, refuses the file with a
// message that names it.

#include <optional>
#include <string>
#include <vector>

namespace tubrix::files {

struct DesignCriteria {
    std::string name;
    std::string note;
    std::optional<double> maxFilling;         // y/HN
    std::optional<double> vmin, vmax;         // m/s
    std::optional<double> taumin;             // N/m2
    std::optional<std::vector<double>> sizes; // m
    // A network's design.
    std::optional<double> perCapita;                                   // l/(person day)
    std::optional<double> returnFactor;                                // -
    std::optional<double> peak;                                        // a constant peak factor; unset: Harmon's
    std::optional<double> qminFloor;                                   // m3/s
    std::optional<double> cover, minDrop, minSlope, maxDrop, maxDepth; // m, m, m/m, m, m

    bool operator==(const DesignCriteria&) const = default;
};

struct CriteriaRead {
    std::optional<DesignCriteria> criteria;
    std::string error; // why not
};

CriteriaRead readCriteria(const std::string& text);
std::string writeCriteria(const DesignCriteria& criteria);

CriteriaRead loadCriteria(const std::string& path);
bool saveCriteria(const std::string& path, const DesignCriteria& criteria);

} // namespace tubrix::files
