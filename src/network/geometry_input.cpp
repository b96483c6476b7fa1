/*
 * Completes a network's input from its line geometry and manhole points. Missing reach lengths are
 * taken from the lines on plan. Without from and to columns, each line end is snapped to the
 * nearest manhole point, and numbered manholes are created at the ends when none are given.
 * Manholes with no position are placed at a line end, and missing grounds come from the manhole
 * point's Z or a line end's Z. PointGrid buckets points in square cells as wide as the snapping
 * distance, so a search looks only at the 3×3 cells around a place.
 */
#include "network/geometry_input.h"

#include "sheet/number_text.h"

#include <cmath>
#include <map>
#include <unordered_map>

namespace tubrix::network {

namespace {

double distance(const Vertex& a, const Vertex& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Points found by position: every point within the snapping distance of a
// place, in a grid of cells as wide as that distance.
class PointGrid {
  public:
    // A zero or negative cell width is replaced by 1e-9, so cellOf never divides by zero.
    explicit PointGrid(double cell) : m_cell(cell > 0 ? cell : 1e-9) {}

    void add(const Vertex& at, size_t index) { m_cells[key(cellOf(at.x), cellOf(at.y))].push_back({at, index}); }

    // The nearest point within `snap` of `at`.
    std::optional<size_t> nearest(const Vertex& at, double snap) const
    {
        // Any point within `snap` lies in the 3×3 block of cells around `at`, provided `snap` is
        // no wider than a cell, as it is when both come from the same snapping distance.
        std::optional<size_t> best;
        double bestDistance = snap;
        const long long cx = cellOf(at.x), cy = cellOf(at.y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto cell = m_cells.find(key(cx + dx, cy + dy));
                if (cell == m_cells.end())
                    continue;
                for (const auto& [point, index] : cell->second) {
                    const double d = distance(point, at);
                    // The test is inclusive, so a point exactly at `snap` is found. At equal
                    // distance the lower index wins, which keeps the result independent of hash
                    // order.
                    if (d <= bestDistance && (!best || d < bestDistance || index < *best)) {
                        best = index;
                        bestDistance = d;
                    }
                }
            }
        return best;
    }

  private:
    // floor places negative coordinates correctly: −0.5 with a cell of 1 goes to cell −1, not to 0
    // as truncation would.
    long long cellOf(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
    static std::pair<long long, long long> key(long long x, long long y) { return {x, y}; }
    struct Hash {
        size_t operator()(const std::pair<long long, long long>& k) const
        {
            return std::hash<long long>()(k.first * 73856093LL ^ k.second * 19349663LL);
        }
    };

    double m_cell;
    std::unordered_map<std::pair<long long, long long>, std::vector<std::pair<Vertex, size_t>>, Hash> m_cells;
};

std::string pointText(const Vertex& v)
{
    const sheet::NumberFormat point = sheet::NumberFormat::point();
    return "(" + sheet::generalNumberText(v.x, point) + ", " + sheet::generalNumberText(v.y, point) + ")";
}

// Lists the first ten items and counts the rest: 13 items end in " and 3 more".
Refusal refusalOf(const std::string& what, const std::vector<std::string>& items)
{
    std::string text = what + ":";
    for (size_t k = 0; k < items.size() && k < 10; ++k)
        text += (k ? ", " : " ") + items[k];
    if (items.size() > 10)
        text += " and " + std::to_string(items.size() - 10) + " more";
    return {text};
}

} // namespace

// The plan length ignores z. A line of fewer than two vertices has length 0.
double planLength(const std::vector<Vertex>& line)
{
    double length = 0;
    for (size_t k = 1; k < line.size(); ++k)
        length += distance(line[k - 1], line[k]);
    return length;
}

std::variant<std::vector<std::optional<Vertex>>, Refusal>
completeFromGeometry(NetworkInput& input, const std::vector<std::vector<Vertex>>& lines,
                     const std::vector<std::optional<Vertex>>* manholes, const MapFrame& frame)
{
    std::vector<ReachInput>& reaches = input.reaches;
    // A line with fewer than two vertices counts as no line.
    auto lineOf = [&](size_t k) -> const std::vector<Vertex>* {
        return k < lines.size() && lines[k].size() >= 2 ? &lines[k] : nullptr;
    };

    // Lengths on plan.
    std::vector<std::string> inDegrees;
    // Only missing lengths are filled. Geographic coordinates are refused, since degrees times
    // metresPerUnit are no length, and every affected reach is named.
    for (size_t k = 0; k < reaches.size(); ++k)
        if (!reaches[k].length && lineOf(k)) {
            if (frame.geographic)
                inDegrees.push_back(reaches[k].id);
            else
                reaches[k].length = planLength(*lineOf(k)) * frame.metresPerUnit;
        }
    if (!inDegrees.empty())
        return refusalOf("the layer's coordinates are degrees, so its lines give no lengths; give a length "
                         "column or a projected layer, for the reaches",
                         inDegrees);

    std::vector<std::optional<Vertex>> positions(input.nodes.size());
    if (manholes)
        for (size_t n = 0; n < positions.size() && n < manholes->size(); ++n)
            positions[n] = (*manholes)[n];

    if (!input.hasFromTo) {
        std::vector<std::string> noLine;
        for (size_t k = 0; k < reaches.size(); ++k)
            if (!lineOf(k))
                noLine.push_back(reaches[k].id);
        if (!noLine.empty())
            return refusalOf("reaches with neither from and to nor a line to place them", noLine);
        const bool madeUp = input.nodes.empty();
        if (!madeUp && !manholes)
            return Refusal{"the reaches have no from and to columns, and the manholes no points to match their "
                           "lines' ends with"};
        PointGrid grid(frame.snap);
        for (size_t n = 0; n < positions.size(); ++n)
            if (positions[n])
                grid.add(*positions[n], n);
        std::vector<std::string> unmatched;
        for (size_t k = 0; k < reaches.size(); ++k) {
            // Every reach has a line here, since a reach without one ended the call above.
            const std::vector<Vertex>& line = *lineOf(k);
            for (const bool first : {true, false}) {
                const Vertex& end = first ? line.front() : line.back();
                std::optional<size_t> node = grid.nearest(end, frame.snap);
                // With no manholes given, an unmatched end creates one, named N plus its one-based
                // index. It is added to the grid, so that later ends within the snap reuse it.
                if (!node && madeUp) {
                    node = input.nodes.size();
                    input.nodes.push_back({"N" + std::to_string(*node + 1), std::nullopt});
                    positions.push_back(end);
                    grid.add(end, *node);
                }
                if (!node) {
                    unmatched.push_back(reaches[k].id + (first ? " first " : " last ") + pointText(end));
                    continue;
                }
                (first ? reaches[k].from : reaches[k].to) = input.nodes[*node].id;
            }
        }
        if (!unmatched.empty())
            return refusalOf("line ends with no manhole within the snapping distance", unmatched);
        // Set so that the from and to just assigned count as given from here on.
        input.hasFromTo = true;
    }

    // Positions and Z of manholes found at the lines' ends.
    std::map<std::string, size_t> nodeIndex;
    for (size_t n = 0; n < input.nodes.size(); ++n)
        nodeIndex.emplace(input.nodes[n].id, n);
    std::vector<std::optional<double>> endZ(input.nodes.size());
    for (size_t k = 0; k < reaches.size(); ++k) {
        const std::vector<Vertex>* line = lineOf(k);
        if (!line)
            continue;
        for (const bool first : {true, false}) {
            const auto node = nodeIndex.find(first ? reaches[k].from : reaches[k].to);
            if (node == nodeIndex.end())
                continue;
            const Vertex& end = first ? line->front() : line->back();
            // The first line end met sets the position and Z. Positions taken from manhole points
            // are never replaced.
            if (!positions[node->second])
                positions[node->second] = end;
            if (!endZ[node->second])
                endZ[node->second] = end.z;
        }
    }
    // A given ground wins, then a manhole point's Z, then a line end's Z. A manhole found in none
    // of these keeps no ground.
    for (size_t n = 0; n < input.nodes.size(); ++n) {
        NodeInput& node = input.nodes[n];
        if (node.ground)
            continue;
        if (manholes && n < manholes->size() && (*manholes)[n] && (*manholes)[n]->z)
            node.ground = (*manholes)[n]->z;
        else
            node.ground = endZ[n];
    }
    return positions;
}

} // namespace tubrix::network
