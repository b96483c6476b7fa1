/*
 * Checks a list of reaches and manholes and, when they form a forest draining to outlets, builds
 * the links between them and an upstream-first order of the reaches. The checks run in a fixed
 * order: duplicate manhole ids, duplicate reach ids, unknown manholes, missing or bad lengths,
 * negative flows, missing ground levels, splits, cycles. The first check that finds any fault
 * returns a Refusal naming those ids, so later faults go unreported. Reaches and nodes are
 * referred to everywhere by their position in the given vectors.
 */
#include "network/topology.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace tubrix::network {

namespace {

// "A, B, C" of at most ten ids, and how many more.
std::string listOf(const std::vector<std::string>& ids)
{
    // Only the first ten ids are named: with 13 ids the text ends "…, J and 3 more".
    std::string text;
    for (size_t k = 0; k < ids.size() && k < 10; ++k)
        text += (k ? ", " : "") + ids[k];
    if (ids.size() > 10)
        text += " and " + std::to_string(ids.size() - 10) + " more";
    return text;
}

// No refusal when no id is at fault, so each check below reads as "if there is one, return it".
std::optional<Refusal> refuse(const std::string& what, const std::vector<std::string>& ids)
{
    if (ids.empty())
        return std::nullopt;
    return Refusal{what + ": " + listOf(ids)};
}

} // namespace

std::variant<Topology, Refusal> buildTopology(const std::vector<ReachInput>& reaches,
                                              const std::vector<NodeInput>& nodes)
{
    // Ids: unique reaches and nodes.
    std::map<std::string, size_t> nodeIndex;
    std::vector<std::string> duplicates;
    for (size_t k = 0; k < nodes.size(); ++k)
        if (!nodeIndex.emplace(nodes[k].id, k).second)
            duplicates.push_back(nodes[k].id);
    if (auto r = refuse("duplicate manhole ids", duplicates))
        return *r;
    // The same duplicates vector is reused; it is empty here because a non-empty one has already
    // returned.
    std::set<std::string> reachIds;
    for (const ReachInput& r : reaches)
        if (!reachIds.insert(r.id).second)
            duplicates.push_back(r.id);
    if (auto r = refuse("duplicate reach ids", duplicates))
        return *r;

    // Known manholes, with a ground level; lengths; flows.
    std::vector<std::string> unknown, noLength, badLength, negative, noGround;
    for (const ReachInput& r : reaches) {
        // Both ends are checked, so a reach with two unknown manholes is listed twice, as "R1
        // (M9)" and "R1 (M10)".
        for (const std::string* node : {&r.from, &r.to})
            if (!nodeIndex.count(*node))
                unknown.push_back(r.id + " (" + *node + ")");
        if (!r.length)
            noLength.push_back(r.id);
        else if (!(*r.length > 0) || !std::isfinite(*r.length))
            badLength.push_back(r.id);
        // The sum is not finite when any of the three is infinite or NaN, so one isfinite test
        // covers all three.
        if (r.Q < 0 || r.pop < 0 || r.Qmin < 0 || !std::isfinite(r.Q + r.pop + r.Qmin))
            negative.push_back(r.id);
    }
    if (auto r = refuse("reaches whose manhole is unknown", unknown))
        return *r;
    if (auto r = refuse("reaches without a length", noLength))
        return *r;
    if (auto r = refuse("reaches with a length of 0 or less", badLength))
        return *r;
    if (auto r = refuse("reaches with a negative flow or population", negative))
        return *r;
    // Ground levels are checked only after every reach check has passed, so a reach fault is
    // reported first.
    for (const NodeInput& n : nodes)
        if (!n.ground || !std::isfinite(*n.ground))
            noGround.push_back(n.id);
    if (auto r = refuse("manholes without a ground level", noGround))
        return *r;

    Topology t;
    const size_t count = reaches.size();
    t.arriving.resize(nodes.size());
    t.leaving.resize(nodes.size());
    t.upstream.resize(count);
    t.downstream.resize(count);
    std::vector<std::string> splits;
    for (size_t k = 0; k < count; ++k) {
        // at() cannot fail here: every end was found in nodeIndex above.
        t.fromNode.push_back(nodeIndex.at(reaches[k].from));
        t.toNode.push_back(nodeIndex.at(reaches[k].to));
        // The first reach leaving a manhole is kept; each later one is reported with it, e.g. "M3
        // (R1, R4)".
        std::optional<size_t>& leaving = t.leaving[t.fromNode[k]];
        if (leaving)
            splits.push_back(reaches[k].from + " (" + reaches[*leaving].id + ", " + reaches[k].id + ")");
        else
            leaving = k;
        t.arriving[t.toNode[k]].push_back(k);
    }
    if (auto r = refuse("manholes with two outgoing reaches (a split)", splits))
        return *r;
    // Splits have been refused, so each manhole has at most one leaving reach; downstream is empty
    // where a reach ends at an outlet.
    for (size_t k = 0; k < count; ++k) {
        t.upstream[k] = t.arriving[t.fromNode[k]];
        t.downstream[k] = t.leaving[t.toNode[k]];
    }

    // Sources first (Kahn's order); reaches left over lie on a cycle.
    std::vector<size_t> waiting(count);
    t.level.assign(count, 0);
    for (size_t k = 0; k < count; ++k) {
        // waiting counts the upstream reaches not yet ordered; those with none are sources and
        // seed the order.
        waiting[k] = t.upstream[k].size();
        if (waiting[k] == 0)
            t.order.push_back(k);
    }
    // order is read while it grows, as a queue; with one downstream reach at most, each step
    // releases at most one reach.
    for (size_t next = 0; next < t.order.size(); ++next) {
        const size_t k = t.order[next];
        if (const std::optional<size_t> down = t.downstream[k]) {
            // The level is raised before the reach can be released, so once ordered it holds the
            // maximum over all its upstream reaches plus one; a source has level 0.
            t.level[*down] = std::max(t.level[*down], t.level[k] + 1);
            if (--waiting[*down] == 0)
                t.order.push_back(*down);
        }
    }
    // A reach on a cycle never reaches zero waiting, nor does any reach downstream of one, so both
    // kinds are named.
    if (t.order.size() < count) {
        std::vector<std::string> cycle;
        for (size_t k = 0; k < count; ++k)
            if (waiting[k] > 0)
                cycle.push_back(reaches[k].id);
        // At least one reach is still waiting, so refuse returns a value and dereferencing it is
        // sound.
        return *refuse("reaches on a cycle", cycle);
    }
    return t;
}

} // namespace tubrix::network
