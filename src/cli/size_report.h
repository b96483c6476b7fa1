#pragma once
// Text and JSON renderings of a sized reach for the command line.

#include "sheet/language.h"
#include "sheet/sizing_run.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tubrix::cli {

struct SizingView {
    const sheet::SizingRequest& request; // shown units
    const sheet::SizingOutcome& outcome;
    const units::TablasUnidades& tables;
    const units::UnidadesActuales& current;
    sheet::Language language = sheet::Language::Spanish;
};

// The chosen size and WN*, the table of every size of the series, and the
// checks at the chosen size (or at the best candidate, with what fails).
std::string readableSizing(const SizingView& view);

// {"status", "units", "WN" (null when none), "WNexact", "HN", "y",
// "PorcY", "v", "F", "tau" at Q and "y_min" ... at Qmin, "checks",
// "leastSlope", "sizes": [...]}, in the shown units.
nlohmann::ordered_json sizingJson(const SizingView& view);

} // namespace tubrix::cli
