/*
 * Turns a designed network into a long profile. buildTopology checks the network's shape, and the
 * path then follows each manhole's leaving reach from the start down to the outlet. Each step adds
 * a manhole with its levels and drop, and the reach leaving it with its inverts, crowns, water
 * surface and label. The level range collected afterwards sets the vertical exaggeration.
 * longestPathStarts uses the same topology to pick, for each outlet, its farthest source. Texts
 * come from a two-language table indexed by ProfileText.
 */
#include "drawing/long_profile.h"

#include "network/topology.h"

#include <algorithm>
#include <cmath>

namespace tubrix::drawing {

namespace {

using sheet::Language;

// These values index kTexts, so the enumerators must stay in the table's row order.
enum class ProfileText {
    Title,
    Exaggeration,
    ChainageAxis,
    LevelAxis,
    Ground,
    Crown,
    Invert,
    Water,
    GroundLevel,
    InvertLevel,
    Drop,
    Width,
    Slope,
    Length,
    Fails,
    UnknownManhole,
    Outlet,
    OtherDesign,
};

// In the order of ProfileText.
constexpr sheet::Texts kTexts[] = {
    {"Perfil longitudinal de %1 a %2", "Long profile from %1 to %2"},
    {"Exageración vertical ×%1", "Vertical exaggeration ×%1"},
    {"Distancia al origen (m)", "Chainage (m)"},
    {"Cota (m)", "Level (m)"},
    {"Terreno", "Ground"},
    {"Clave", "Crown"},
    {"Solera", "Invert"},
    {"Lámina de agua a Q", "Water surface at Q"},
    {"Terreno %1", "Ground %1"},
    {"Solera %1", "Invert %1"},
    {"Salto %1 m", "Drop %1 m"},
    {"WN %1 mm", "WN %1 mm"},
    {"i = %1 %", "i = %1 %"},
    {"L = %1 m", "L = %1 m"},
    {"Incumple: %1", "Fails: %1"},
    {"No hay ningún pozo %1 en la red", "There is no manhole %1 in the network"},
    {"%1 es un punto de vertido: no sale de él ningún tramo", "%1 is an outlet: no reach leaves it"},
    {"El diseño no es el de esta red", "The design is not of this network"},
};

// Returns an owning copy of the text in the language; filled substitutes %1, %2 and so on, in
// order.
std::string text(ProfileText which, Language language)
{
    return std::string(sheet::textIn(kTexts[static_cast<int>(which)], language));
}

std::string filled(ProfileText which, Language language, std::initializer_list<std::string> values)
{
    return sheet::filledIn(sheet::textIn(kTexts[static_cast<int>(which)], language), values);
}

// A fall smaller than this is no drop: levels are written to the
// centimetre, and a drop would otherwise read "0.00 m".
constexpr double kLeastDrop = 0.005;

// Joins the names with ", "; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

std::string LongProfile::number(double value, int decimals) const
{
    return sheet::fixedNumberText(value, decimals, format);
}

int chooseExaggeration(double length, double relief)
{
    constexpr double kTallest = 0.4; // of the length
    constexpr int kSteps[] = {100, 50, 20, 10, 5, 2, 1};
    // The negated comparisons also catch NaN, so a non-positive or NaN length or relief leaves the
    // scale at 1.
    if (!(relief > 0) || !(length > 0))
        return 1;
    // Steps are tried from the largest down, and the first that keeps the scaled relief within 0.4
    // of the length is chosen. For a length of 500 m and a relief of 4 m, 100·4 = 400 exceeds 200,
    // while 50·4 = 200 fits, so the result is 50.
    for (int step : kSteps)
        if (step * relief <= kTallest * length)
            return step;
    return 1;
}

std::vector<std::string> longestPathStarts(const std::vector<network::ReachInput>& reaches,
                                           const std::vector<network::NodeInput>& nodes,
                                           const network::DesignResult& design)
{
    // A refused topology, or a design with a different count of reaches, leaves no starts.
    const std::variant<network::Topology, network::Refusal> shape = network::buildTopology(reaches, nodes);
    if (std::holds_alternative<network::Refusal>(shape) || design.reaches.size() != reaches.size())
        return {};
    const network::Topology& t = std::get<network::Topology>(shape);
    // From the outlets up: every manhole's distance down to its outlet, and
    // which outlet that is.
    std::vector<double> distance(nodes.size(), 0);
    std::vector<size_t> outlet(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n)
        outlet[n] = n;
    // The reversed order must reach a manhole's leaving reach downstream before any reach arriving
    // at it, so that distance[to] and outlet[to] are final when read. Outlets keep distance 0 and
    // themselves as their outlet.
    for (auto k = t.order.rbegin(); k != t.order.rend(); ++k) {
        const size_t from = t.fromNode[*k], to = t.toNode[*k];
        distance[from] = design.reaches[*k].length + distance[to];
        outlet[from] = outlet[to];
    }
    std::vector<std::optional<size_t>> longest(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n) {
        // Only sources count: manholes that no reach arrives at and that have a leaving reach. A
        // manhole with neither is skipped.
        if (!t.arriving[n].empty() || !t.leaving[n])
            continue;
        std::optional<size_t>& best = longest[outlet[n]];
        // Strictly greater keeps the first source in nodes order when two are equally far.
        if (!best || distance[n] > distance[*best])
            best = n;
    }
    std::vector<std::string> starts;
    // Outlets are visited in nodes order; an outlet with no source draining to it adds nothing.
    for (size_t n = 0; n < nodes.size(); ++n)
        if (!t.leaving[n] && longest[n])
            starts.push_back(nodes[*longest[n]].id);
    return starts;
}

std::variant<LongProfile, std::string> longProfile(const std::vector<network::ReachInput>& reaches,
                                                   const std::vector<network::NodeInput>& nodes,
                                                   const network::DesignResult& design, const std::string& startNode,
                                                   Language language, const sheet::NumberFormat& format)
{
    const std::variant<network::Topology, network::Refusal> shape = network::buildTopology(reaches, nodes);
    if (const network::Refusal* refusal = std::get_if<network::Refusal>(&shape))
        return refusal->message;
    const network::Topology& t = std::get<network::Topology>(shape);
    // Reaches and manholes are looked up in the design by their input positions, so both counts
    // must match.
    if (design.reaches.size() != reaches.size() || design.nodes.size() != nodes.size())
        return text(ProfileText::OtherDesign, language);

    // start stays equal to nodes.size() until a match is found, and the loop stops at the first
    // manhole with that id.
    size_t start = nodes.size();
    for (size_t n = 0; n < nodes.size() && start == nodes.size(); ++n)
        if (nodes[n].id == startNode)
            start = n;
    if (start == nodes.size())
        return filled(ProfileText::UnknownManhole, language, {startNode});
    // An outlet has no leaving reach, so there is no path to draw from it.
    if (!t.leaving[start])
        return filled(ProfileText::Outlet, language, {startNode});

    LongProfile p;
    p.language = language;
    p.format = format;
    p.chainageCaption = text(ProfileText::ChainageAxis, language);
    p.levelCaption = text(ProfileText::LevelAxis, language);
    p.groundLegend = text(ProfileText::Ground, language);
    p.crownLegend = text(ProfileText::Crown, language);
    p.invertLegend = text(ProfileText::Invert, language);
    p.waterLegend = text(ProfileText::Water, language);
    const auto level = [&](double value) { return sheet::fixedNumberText(value, 2, format); };

    // Down the leaving reaches to the outlet; the topology has no cycles,
    // so the walk ends.
    std::vector<size_t> path;
    // Each manhole has at most one leaving reach; the walk stops at the first manhole with none.
    // The path is never empty, because start has a leaving reach.
    for (std::optional<size_t> k = t.leaving[start]; k; k = t.leaving[t.toNode[*k]])
        path.push_back(*k);

    double chainage = 0;
    std::optional<double> arriving; // the invert of the path's reach arriving at the next manhole
    // The loop runs one step past the last reach: that step adds the outlet manhole, taken from
    // the last reach's lower end, and breaks before any reach is read.
    for (size_t step = 0; step <= path.size(); ++step) {
        const size_t node = step < path.size() ? t.fromNode[path[step]] : t.toNode[path.back()];
        const network::NodeResult& n = design.nodes[node];
        ProfileManhole m;
        m.id = nodes[node].id;
        m.chainage = chainage;
        m.ground = n.ground;
        m.invert = n.invert;
        if (step < path.size()) {
            const network::ReachResult& leaving = design.reaches[path[step]];
            // At the start no path reach arrives, so the design's dropUp is used. Further down,
            // the drop is the arriving invert minus the leaving invert: 102.40 arriving and 102.10
            // leaving give 0.30 m.
            const double fall = arriving ? *arriving - leaving.invertUp : leaving.dropUp;
            // Falls below 0.005 m, including negative ones, are stored as 0, so no drop label is
            // added.
            m.drop = fall >= kLeastDrop ? fall : 0;
            m.dropManhole =
                std::find(leaving.flags.begin(), leaving.flags.end(), network::flag::kDrop) != leaving.flags.end();
        }
        m.label = {m.id, filled(ProfileText::GroundLevel, language, {level(m.ground)}),
                   filled(ProfileText::InvertLevel, language, {level(m.invert)})};
        if (m.drop > 0)
            m.label.push_back(filled(ProfileText::Drop, language, {level(m.drop)}));
        p.manholes.push_back(std::move(m));
        if (step == path.size())
            break;

        const network::ReachResult& r = design.reaches[path[step]];
        ProfileReach reach;
        reach.id = reaches[path[step]].id;
        reach.start = chainage;
        reach.end = chainage + r.length;
        reach.invertUp = r.invertUp;
        reach.invertDown = r.invertDown;
        reach.crownUp = r.crownUp;
        reach.crownDown = r.crownDown;
        // A non-finite normal depth leaves both water levels empty.
        if (std::isfinite(r.y)) {
            reach.waterUp = r.invertUp + r.y;
            reach.waterDown = r.invertDown + r.y;
        }
        // WN in metres is written in millimetres without decimals, and the slope as a percentage
        // with two decimals: 0.0025 gives 0.25.
        reach.label = {reach.id, filled(ProfileText::Width, language, {sheet::fixedNumberText(r.WN * 1000, 0, format)}),
                       filled(ProfileText::Slope, language, {sheet::fixedNumberText(r.slope * 100, 2, format)}),
                       filled(ProfileText::Length, language, {sheet::fixedNumberText(r.length, 2, format)})};
        reach.fails = !r.flags.empty();
        if (reach.fails)
            reach.label.push_back(filled(ProfileText::Fails, language, {joined(r.flags)}));
        // Each reach adds its upper ground, and the last reach also adds its lower ground, so
        // there is one ground point per manhole.
        p.ground.push_back({reach.start, r.groundUp});
        if (step + 1 == path.size())
            p.ground.push_back({reach.end, r.groundDown});
        p.reaches.push_back(std::move(reach));
        chainage += r.length;
        // This reach's lower invert is the arriving invert used for the next manhole's drop.
        arriving = r.invertDown;
    }
    p.length = chainage;

    // manholes always holds at least the outlet here, so front() is valid; the range starts at the
    // start manhole's ground.
    p.lowest = p.highest = p.manholes.front().ground;
    for (const ProfileManhole& m : p.manholes) {
        p.highest = std::max(p.highest, m.ground);
        // A manhole with a non-finite invert counts with its ground instead.
        p.lowest = std::min(p.lowest, std::isfinite(m.invert) ? m.invert : m.ground);
    }
    for (const ProfileReach& r : p.reaches) {
        p.lowest = std::min({p.lowest, r.invertUp, r.invertDown});
        p.highest = std::max({p.highest, r.crownUp, r.crownDown}); // an existing reach may stand out of the ground
    }
    // The relief spans the whole range, including crowns that stand above the ground.
    p.exaggeration = chooseExaggeration(p.length, p.highest - p.lowest);
    p.title = filled(ProfileText::Title, language, {p.manholes.front().id, p.manholes.back().id});
    p.exaggerationText =
        filled(ProfileText::Exaggeration, language, {sheet::fixedNumberText(p.exaggeration, 0, format)});
    return p;
}

} // namespace tubrix::drawing
