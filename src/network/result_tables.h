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

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tubrix::network {

// An empty cell (a value the design has not), a number in the column's
// unit, or a text.
using Cell = std::variant<std::monostate, double, std::string>;

// The cells of a row are made when asked for, so that a network of any
// size is written without a second copy of its results: the table refers
// to the input and the result it was made from, which must outlive it.
struct OutputTable {
    std::vector<std::string> names; // bare names
    std::vector<ColumnUnit> units;  // per column; no symbol for texts and pure numbers
    std::vector<bool> texts;        // per column: texts rather than numbers
    size_t designColumns = 0;       // the first columns are the design's; the rest carried
    size_t rowCount = 0;
    std::function<void(size_t row, std::vector<Cell>& cells)> fill;

    std::vector<Cell> row(size_t k) const
    {
        std::vector<Cell> cells;
        fill(k, cells);
        return cells;
    }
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

// Where written text goes, a piece at a time.
using TextSink = std::function<void(std::string_view)>;

void writeCsv(const TextSink& sink, const OutputTable& table, char separator, const sheet::NumberFormat& decimal);
void writeCsv(std::ostream& out, const OutputTable& table, char separator, const sheet::NumberFormat& decimal);

// {"units": {column: unit}, "allHold": b, "reaches": [...], "nodes": [...]},
// a row to a line.
void writeJson(const TextSink& sink, const OutputTable& reaches, const OutputTable& nodes, bool allHold);

} // namespace tubrix::network
