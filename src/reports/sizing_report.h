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
#include <variant>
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

// A sized reach as one row of a table, as the sizing of a CSV file writes
// it: the column names (the JSON keys) with their units in the shown units,
// and a row's values. A value the reach has not (no size carries Q, no
// minimum flow) is empty.
struct SizingRowColumn {
    std::string key;  // "WN", "y_min", ...
    std::string unit; // empty for a pure number or a text
};
std::vector<SizingRowColumn> sizingRowColumns(const units::TablasUnidades& tables,
                                              const units::UnidadesActuales& current);

using SizingRowValue = std::variant<std::monostate, double, std::string, bool>;
// In the order of sizingRowColumns; all empty for a reach that was refused.
std::vector<SizingRowValue> sizingRowValues(const SizingView& view);

} // namespace tubrix::reports
