#pragma once
// The columns of a network's tables, in and out, and the units they are
// read and written in: the sheet's units for discharge (Q), widths (WN, HN,
// kb), velocity and slope; the depth unit for every length along and
// across the network (lengths, levels, covers, drops, depths of water and
// of excavation); the stress unit that follows the lengths' system for the
// shear stress. A column's header may name its own unit ("Q (l/s)"), which
// then wins over the chosen one.

#include "units/current_units.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::network {

enum class Dimension {
    None,      // a pure number or a text
    Discharge, // m3/s
    Width,     // section widths and heights, wall roughness (m)
    Level,     // lengths, levels, covers, drops, depths (m)
    Slope,     // m/m
    Velocity,  // m/s
    Stress,    // N/m2
    Percent,   // a share in %
};

// A unit as a column shows it: shown = value in calculation units × factor.
struct ColumnUnit {
    std::string symbol; // empty for a pure number
    double factor = 1;
};

// The unit of a dimension under the chosen units.
ColumnUnit unitOf(Dimension dimension, const units::TablasUnidades& tables, const units::UnidadesActuales& current);

// The unit of a dimension named by its symbol ("l/s", "ft", "‰"), or none
// when the dimension has no such unit.
std::optional<ColumnUnit> unitNamed(Dimension dimension, std::string_view symbol, const units::TablasUnidades& tables);

// A header cell split into its name and the unit between brackets at its
// end: "Q (l/s)" is Q in l/s, "street" has no unit.
struct HeaderName {
    std::string name;
    std::optional<std::string> unit;
};
HeaderName splitHeaderName(std::string_view cell);

// "Q (l/s)", or the bare name for a pure number.
std::string headerWithUnit(std::string_view name, const ColumnUnit& unit);

// A column of a network table, and the dimension of its values.
struct ColumnDefinition {
    std::string_view name;
    Dimension dimension;
};

// What a reach may be given: id, from, to, length, Q, pop, Qmin, n, kb, WN,
// invert_up, invert_down.
const std::vector<ColumnDefinition>& reachInputColumns();
// What a manhole may be given: id, ground.
const std::vector<ColumnDefinition>& nodeInputColumns();
// The design's reach table, in its order: id, from, to, length, P, Q, Qmin,
// WN, HN, slope, grounds, inverts, crowns, covers, drop_up, the flow at Q
// and at Qmin, QQll, flags.
const std::vector<ColumnDefinition>& reachOutputColumns();
// The design's manhole table: id, ground, invert, depth, drop.
const std::vector<ColumnDefinition>& nodeOutputColumns();

// The definition of `name` among `columns`, compared without regard to case.
const ColumnDefinition* findColumn(const std::vector<ColumnDefinition>& columns, std::string_view name);

} // namespace tubrix::network
