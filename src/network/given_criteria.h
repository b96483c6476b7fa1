#pragma once
// A network's design criteria as a user gives them, each optional and in
// the shown units (lengths and levels in the depth unit, widths in the
// geometry unit, the shear stress in units::stressUnit), over those of a
// criteria file (SI) and the defaults: the options of one front end (the
// command line's --per-capita, the Python module's per_capita) read into
// DesignOptions the same way, with the same messages.

#include "engine/friction.h"
#include "network/network.h"
#include "units/current_units.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::network {

struct GivenCriteria {
    engine::FrictionLaw friction = engine::FrictionLaw::Manning;
    std::string criteriaFile; // a criteria file (JSON) under the options; empty for none
    std::optional<double> perCapita, returnFactor, qminFloor, cover, minDrop, minSlope, maxDrop, maxDepth;
    std::optional<std::string> peak; // "harmon" or a constant factor
    std::optional<double> maxFilling, vmin, vmax, taumin;
    std::optional<std::vector<double>> sizes; // widths, any order
    std::optional<double> n, kb, temperature;
};

// A criterion the design cannot take; the message names the option as the
// front end calls it.
class CriteriaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The front end's name of an option, from its key ("per-capita", "kb").
using OptionName = std::function<std::string(std::string_view key)>;

// Throws CriteriaError.
DesignOptions designOptionsFrom(const GivenCriteria& given, const units::TablasUnidades& tables,
                                const units::UnidadesActuales& current, const OptionName& optionName);

} // namespace tubrix::network
