#pragma once
// A network's reaches and manholes read from tables (network/table.h):
// columns found by name whatever their case and place, values in the
// header's unit or the chosen one, an empty cell "not given". Columns that
// are not the network's are carried to the outputs as they stand.
//
// A table that cannot be read as a network is refused with every fault
// found (up to a limit), naming the table, the line and the column.

#include "engine/hoja_calculo.h"
#include "network/network.h"
#include "network/table.h"
#include "network/topology.h"
#include "units/current_units.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::network {

struct NetworkInput {
    std::vector<ReachInput> reaches;
    std::vector<NodeInput> nodes;
    bool qminGiven = false;   // the reaches have a pop or a Qmin column
    bool hasFromTo = false;   // the reaches name their manholes
    bool hasLength = false;   // the reaches have a length column
    std::vector<int> carried; // the reach table's columns that are not the network's
    std::vector<int> carriedNodeColumns;
    std::vector<size_t> reachRows, nodeRows; // per reach and manhole: its row in its table
};

struct InputUnits {
    const units::TablasUnidades& tables;
    units::UnidadesActuales current;
    engine::FrictionLaw friction = engine::FrictionLaw::Manning;
};

// Without `nodes`, the manholes are those the reaches name, without a
// ground level (which a GIS layer's Z may give later). Reaches without
// `from` and `to` columns are left for the caller to connect (hasFromTo).
std::variant<NetworkInput, Refusal> readNetwork(const Table& reaches, const Table* nodes, const InputUnits& units);

// The manholes the reaches name, in the order of first mention, without a
// ground level.
std::vector<NodeInput> nodesNamedBy(const std::vector<ReachInput>& reaches);

} // namespace tubrix::network
