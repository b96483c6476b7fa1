#pragma once
// What a GIS layer's geometry adds to a network read from its attributes:
// the length of a reach without one (the line's length on the map), its
// manholes where the layer has no from and to (each line runs downstream
// from its first vertex; its end points are matched to the manhole points
// within the snapping distance, or to each other where there are no
// manhole points, the manholes then getting made-up ids N1, N2, ...), and
// the ground level of a manhole without one (the Z of its point, or of the
// first line end found there).
//
// Coordinates are the layer's; `metresPerUnit` turns its lengths into
// metres. A layer in degrees gives no lengths: they must be given.

#include "network/network_input.h"

#include <optional>
#include <vector>

namespace tubrix::network {

struct Vertex {
    double x = 0, y = 0;
    std::optional<double> z;
};

// A manhole of a point layer: its id (perhaps empty) and its point.
struct ManholePoint {
    std::string id;
    Vertex at;
};

struct MapFrame {
    double metresPerUnit = 1;
    bool geographic = false; // coordinates in degrees
    double snap = 0.01;      // in the layer's units
};

// Per reach its line's vertices (empty when it has none); `manholes` the
// node layer's points in the order of input.nodes, when there is one.
// Completes `input`; returns the manholes' positions, in the order of
// input.nodes (none where nothing places one), or a refusal naming the
// reaches at fault.
std::variant<std::vector<std::optional<Vertex>>, Refusal>
completeFromGeometry(NetworkInput& input, const std::vector<std::vector<Vertex>>& lines,
                     const std::vector<std::optional<Vertex>>* manholes, const MapFrame& frame);

// The length of a line on the map, in its units (its Z left out: the
// reach's length is measured on plan).
double planLength(const std::vector<Vertex>& line);

} // namespace tubrix::network
