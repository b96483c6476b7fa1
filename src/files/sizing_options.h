#pragma once
// The criteria of sizing a reach as a front end gives them: a criteria
// file's (SI) under the options (shown units), the standard sizes where
// neither names a series. The command line's --max-filling and the Python
// module's max_filling are read the same way, with the same messages.

#include "sheet/sizing_run.h"
#include "units/current_units.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::files {

struct SizingOptions {
    std::string criteriaFile; // empty for none
    std::optional<double> maxFilling, vmin, vmax, taumin;
    std::optional<std::vector<double>> sizes; // in the shown geometry unit
};

class SizingOptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Fills the request's criteria and series; throws SizingOptionError naming
// the option by `optionName` of its key ("max-filling", "criteria").
void applySizingOptions(const SizingOptions& options, const units::FactoresUnidad& factors,
                        const units::UnidadesActuales& current, sheet::SizingRequest& request,
                        const std::function<std::string(std::string_view key)>& optionName);

} // namespace tubrix::files
