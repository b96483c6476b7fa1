#pragma once
// A designed network as two tables, reaches and manholes, with the
// columns every output writes (network/columns.h) in the chosen units,
// followed by the input's own columns carried through. An input column
// whose name an output column takes is carried as "<name>_in" (the given
// inflow Q as Q_in beside the design flow Q), except those the outputs
// stand for: id, from, to and what a reach keeps as given (length, WN, the
// inverts); a manhole's id and ground.
//
// Written as CSV in the input's dialect (numbers with 15 significant
// digits, units in the header as the batch writes them) or as JSON.

#include "network/columns.h"
#include "network/design.h"
#include "network/network_input.h"
#include "network/table.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::network {

// An empty cell (a value the design has not), a number in the column's
// unit, or a text.
using Cell = std::variant<std::monostate, double, std::string>;

struct OutputTable {
    std::vector<std::string> names; // bare names
    std::vector<ColumnUnit> units;  // per column; no symbol for texts and pure numbers
    std::vector<std::vector<Cell>> rows;
    size_t designColumns = 0; // the first columns are the design's; the rest carried
};

struct OutputUnits {
    const units::TablasUnidades& tables;
    units::UnidadesActuales current;
};

// The name an input column is carried under, or empty when the output's own
// column stands for it (id, from, to; ground in the manholes).
std::string carriedName(const std::string& inputHeader, bool manholes);

OutputTable reachTable(const Table& input, const NetworkInput& network, const DesignResult& result,
                       const OutputUnits& units);
// `input` is the manholes' table, or null when they were made from the reaches.
OutputTable nodeTable(const Table* input, const NetworkInput& network, const DesignResult& result,
                      const OutputUnits& units);

void writeCsv(std::ostream& out, const OutputTable& table, char separator, const sheet::NumberFormat& decimal);

// {"units": {column: unit}, "reaches": [...], "nodes": [...], "allHold": b}
nlohmann::ordered_json networkJson(const OutputTable& reaches, const OutputTable& nodes, bool allHold);

} // namespace tubrix::network
