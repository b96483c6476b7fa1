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
