#pragma once
// A sized reach as texts for every output that shows one: the lines that
// say what was given and chosen, the table of the series, the checks at
// the chosen size (or at the best candidate, with what fails) and the
// least self-cleansing slope; as aligned text for the command line, and
// as JSON.

#include "sheet/language.h"
#include "sheet/number_text.h"
#include "sheet/sizing_run.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tubrix::reports {

struct SizingView {
    const sheet::SizingRequest& request; // shown units
    const sheet::SizingOutcome& outcome;
    const units::TablasUnidades& tables;
    const units::UnidadesActuales& current;
    sheet::Language language = sheet::Language::Spanish;
    sheet::NumberFormat format = sheet::NumberFormat::point();
};

struct SizingTable {
    std::vector<std::string> lines;   // the heading, what was given, the limit, the choice
    std::string sizesHeading;         // "Tamaños de la serie"
    std::vector<std::string> heading; // of the series' table
    std::vector<std::vector<std::string>> rows;
    std::optional<size_t> chosenRow;
    std::string checksHeading; // "Comprobaciones a 1000 / 1500 mm:"
    struct CheckLine {
        std::string name, value, relation, limit, verdict;
        bool holds;
    };
    std::vector<CheckLine> checks;
    std::string slopeLine; // the least self-cleansing slope, where it fails
};

SizingTable sizingTable(const SizingView& view);

// The table as aligned text.
std::string readableSizing(const SizingView& view);

// {"status", "units", "WN" (null when none), "WNexact", "HN", "y",
// "PorcY", "v", "F", "tau" at Q and "y_min" ... at Qmin, "checks",
// "leastSlope", "sizes": [...]}, in the shown units.
nlohmann::ordered_json sizingJson(const SizingView& view);

} // namespace tubrix::reports
