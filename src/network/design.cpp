/*
 * Designs every reach of a network, then sums up every manhole. flowsOf accumulates population and
 * direct inflows along the topology's order. ReachDesigner then picks a width for each reach, sets
 * its upper invert and slope, and writes levels, flows and failed checks into one shared results
 * vector. designNetwork refuses a bad topology or a missing roughness. It then groups reaches by
 * topological level and designs each level on a pool of threads, since a reach reads only the
 * results of reaches upstream of it. Manhole inverts, depths and drops are taken from the finished
 * reach results.
 */
#include "network/design.h"

#include "engine/fault.h"
#include "engine/friction.h"
#include "engine/geometry.h"
#include "engine/sizing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

namespace tubrix::network {

namespace {

using engine::Friction;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSecondsPerDay = 86400;
// Levels are compared to the millimetre's millionth: what the design makes
// exact (a cover, a drop) is not flagged for its rounding.
constexpr double kLevelTolerance = 1e-9;
// A limit the design meets exactly (the least self-cleansing slope gives
// v = vmin at Qmin) holds within the flow's own precision: the depth is
// solved to about 1e-10, so a limit is met within a relative 1e-8.
constexpr double kLimitTolerance = 1e-8;

// The limit is relaxed by a relative 1e-8. With vmin 0.6 m/s, the bound is 0.6 × (1 − 1e-8) =
// 0.599999994, so 0.599999999 passes. A NaN value fails both tests, so a flow that was not solved
// is flagged.
bool atLeast(double value, double limit)
{
    return value >= limit * (1 - kLimitTolerance);
}

bool atMost(double value, double limit)
{
    return value <= limit * (1 + kLimitTolerance);
}

struct Flows {
    double P = 0, Q = 0, Qmin = 0;
};

// The cumulative flows of every reach, sources first.
std::vector<Flows> flowsOf(const std::vector<ReachInput>& reaches, const Topology& t, const DesignOptions& o)
{
    // directQ and directQmin keep plain sums of direct inflows apart from the cumulative flows.
    // The peak factor applies to the summed population, so design flows themselves cannot be
    // added. Every upstream entry must already be filled when k is reached, which the topology's
    // order provides.
    std::vector<Flows> cumulative(reaches.size());
    std::vector<double> directQ(reaches.size()), directQmin(reaches.size());
    for (size_t k : t.order) {
        Flows& f = cumulative[k];
        f.P = reaches[k].pop;
        directQ[k] = reaches[k].Q;
        directQmin[k] = reaches[k].Qmin;
        for (size_t up : t.upstream[k]) {
            f.P += cumulative[up].P;
            directQ[k] += directQ[up];
            directQmin[k] += directQmin[up];
        }
        // Litres per person per day to m3/s. For P 1000, q 200 and r 0.8: 1000 × 200 × 0.8 / 1000
        // = 160 m3/day, / 86400 ≈ 0.00185 m3/s. With the formula's peak factor of 3.8, that gives
        // Q ≈ 0.00704 plus the direct Q.
        const double mean = f.P * o.perCapita * o.returnFactor / 1000.0 / kSecondsPerDay;
        f.Q = mean * o.peak.of(f.P) + directQ[k];
        // A reach that carries nothing is designed for the least flow.
        if (!(f.Q > 0))
            f.Q = o.qminFloor;
        // With qminGiven, Qmin is the mean flow plus the direct Qmin, raised to the floor and
        // capped at Q. Otherwise it equals Q.
        f.Qmin = o.qminGiven ? std::min(f.Q, std::max(mean + directQmin[k], o.qminFloor)) : f.Q;
    }
    return cumulative;
}

// What a candidate size makes of a reach.
struct Trial {
    double WN = 0, HN = 0;
    double invertUp = 0, slope = 0;
    bool slopeFeasible = true; // s_min <= s_max
    bool carries = false;      // Q within the filling limit at the slope
    bool smaller = false;      // an existing width smaller than one upstream
};

// design(k) writes only results[k] and reads the results of k's upstream reaches, so each of those
// must be finished before k is designed.
class ReachDesigner {
  public:
    ReachDesigner(const std::vector<ReachInput>& reaches, const std::vector<NodeInput>& nodes, const Topology& t,
                  const DesignOptions& o, const std::vector<Flows>& flows, std::vector<ReachResult>& results)
        : m_reaches(reaches), m_nodes(nodes), m_t(t), m_o(o), m_flows(flows), m_results(results)
    {
    }

    void design(size_t k)
    {
        const ReachInput& in = m_reaches[k];
        ReachResult& r = m_results[k];
        // These dereferences need the length and the grounds of both end manholes to be set before
        // design runs.
        r.length = *in.length;
        r.P = m_flows[k].P;
        r.Q = m_flows[k].Q;
        r.Qmin = m_flows[k].Qmin;
        r.groundUp = *m_nodes[m_t.fromNode[k]].ground;
        r.groundDown = *m_nodes[m_t.toNode[k]].ground;

        double largestUpstream = 0;
        for (size_t up : m_t.upstream[k])
            largestUpstream = std::max(largestUpstream, m_results[up].WN);
        Trial chosen;
        if (in.WN) {
            chosen = trial(k, *in.WN);
            // The 1e-12 margin keeps an equal width, off only by rounding, from being flagged as
            // smaller.
            chosen.smaller = *in.WN < largestUpstream - 1e-12;
        } else {
            std::optional<Trial> found;
            const std::vector<double>& sizes = m_o.sizes;
            // The first width of the series, in its given order, that is at least the largest
            // upstream one, has a feasible slope range and carries Q is taken.
            for (double WN : sizes) {
                if (WN < largestUpstream - 1e-12)
                    continue;
                const Trial t = trial(k, WN);
                if (t.slopeFeasible && t.carries) {
                    found = t;
                    break;
                }
            }
            // When nothing fits, the last size is used, or the largest upstream width if that is
            // bigger. The flags that finish sets then name what fails.
            chosen = found ? *found : trial(k, std::max(sizes.back(), largestUpstream));
        }
        finish(k, chosen);
    }

  private:
    Friction friction(size_t k, double WN) const
    {
        // The reach's own roughness wins over the default. designNetwork refuses before designing
        // when both are missing, so the 0 is never used.
        const double roughness = m_reaches[k].roughness.value_or(m_o.roughness.value_or(0));
        if (m_o.friction == engine::FrictionLaw::Manning)
            return Friction::manning(roughness);
        return Friction::colebrook(m_o.friction, roughness, m_o.nu, WN);
    }

    // Steps 1 and 2 of the rule for a width, and whether it carries Q.
    Trial trial(size_t k, double WN) const
    {
        const ReachInput& in = m_reaches[k];
        const ReachResult& r = m_results[k];
        const Friction f = friction(k, WN);
        Trial t;
        t.WN = WN;
        t.HN = engine::AlturaOvoide(WN);
        const double L = *in.length;
        // Both inverts given: they are kept as they stand, and the slope follows from them with no
        // clamping. The checks only report the result.
        if (in.invertUp && in.invertDown) {
            t.invertUp = *in.invertUp;
            t.slope = (*in.invertUp - *in.invertDown) / L;
        } else {
            // The highest invert is one whose crown lies `cover` below the ground at N, lowered
            // for each arriving reach. Example: arriving invert 100, HN 0.6; this HN 0.9, minDrop
            // 0.03. The crown rule gives 100 + 0.6 − 0.9 − 0.03 = 99.67 and the invert rule 99.97,
            // so I0 = 99.67.
            double I0 = r.groundUp - m_o.cover - t.HN;
            for (size_t up : m_t.upstream[k]) {
                const ReachResult& u = m_results[up];
                I0 = std::min({I0, u.invertDown + u.HN - t.HN - m_o.minDrop, u.invertDown - m_o.minDrop});
            }
            const std::optional<double> clean = engine::PendienteAutolimpieza(WN, f, r.Qmin, m_o.vmin, m_o.taumin);
            const std::optional<double> fast =
                m_o.vmax ? engine::PendienteMaximaVelocidad(WN, f, r.Q, *m_o.vmax) : engine::kPendienteMaxima;
            // A missing self-cleansing slope pushes sMin to the top, and a missing vmax slope sets
            // sMax to 0. slopeFeasible below is false in both cases.
            const double sMin = std::max(m_o.minSlope, clean.value_or(engine::kPendienteMaxima));
            const double sMax = std::min(fast.value_or(0.0), engine::kPendienteMaxima);
            t.slopeFeasible = clean && fast && sMin <= sMax;
            const double ground = (I0 - (r.groundDown - m_o.cover - t.HN)) / L;
            // When the ground slope exceeds sMax, the reach runs at sMax from the lower end's
            // cover level. Its upper invert then lies below I0, which leaves a drop at N.
            if (ground <= sMax || !t.slopeFeasible) {
                t.invertUp = I0;
                t.slope = std::max(ground, sMin);
            } else {
                t.slope = sMax;
                t.invertUp = r.groundDown - m_o.cover - t.HN + sMax * L;
            }
            if (in.invertUp) { // only the upper invert is given: kept
                t.invertUp = *in.invertUp;
            } else if (in.invertDown) { // only the lower one: the slope reaches it
                // Only the lower invert given: the slope is recomputed to reach it, and it may
                // leave [sMin, sMax].
                t.slope = (t.invertUp - *in.invertDown) / L;
            }
        }
        t.carries = t.slope > 0 && r.Q <= engine::CapacidadLimite(WN, f, t.slope, m_o.maxFilling);
        return t;
    }

    void finish(size_t k, const Trial& t)
    {
        ReachResult& r = m_results[k];
        const ReachInput& in = m_reaches[k];
        r.WN = t.WN;
        r.HN = t.HN;
        r.slope = t.slope;
        r.invertUp = t.invertUp;
        // A given lower invert is kept; otherwise the slope is run down from the upper one.
        r.invertDown = in.invertDown ? *in.invertDown : t.invertUp - t.slope * r.length;
        r.crownUp = r.invertUp + r.HN;
        r.crownDown = r.invertDown + r.HN;
        r.coverUp = r.groundUp - r.crownUp;
        r.coverDown = r.groundDown - r.crownDown;
        r.dropUp = 0;
        if (!m_t.upstream[k].empty()) {
            double lowest = std::numeric_limits<double>::infinity();
            for (size_t up : m_t.upstream[k])
                lowest = std::min(lowest, m_results[up].invertDown);
            // Positive when this reach starts below the lowest arriving invert. Example: arriving
            // inverts 99.5 and 99.8, upper invert 99.2, so the drop is 99.5 − 99.2 = 0.3.
            r.dropUp = lowest - r.invertUp;
        }

        const Friction f = friction(k, t.WN);
        std::vector<std::string>& flags = r.flags;
        // Reset to NaN first, so that a slope ≤ 0, an unsolved flow or an engine fault leaves NaN
        // instead of zeros. The vmax, vmin and taumin checks then flag them.
        r.y = r.PorcY = r.v = r.tau = r.yMin = r.vMin = r.tauMin = r.QQll = kNaN;
        if (t.slope > 0) {
            try {
                if (const std::optional<engine::FlowAt> atQ = engine::FlujoUniforme(t.WN, f, t.slope, r.Q)) {
                    r.y = atQ->y;
                    r.PorcY = atQ->yRatio * 100;
                    r.v = atQ->v;
                    r.tau = atQ->tau;
                }
                if (const std::optional<engine::FlowAt> atQmin = engine::FlujoUniforme(t.WN, f, t.slope, r.Qmin)) {
                    r.yMin = atQmin->y;
                    r.vMin = atQmin->v;
                    r.tauMin = atQmin->tau;
                }
                r.QQll = r.Q / f.full(t.WN, t.slope).Q;
            } catch (const engine::EngineFault&) {
            }
        }
        if (t.smaller)
            flags.emplace_back(flag::kSmaller);
        if (!t.slopeFeasible)
            flags.emplace_back(flag::kSlope);
        if (!t.carries)
            flags.emplace_back(flag::kFilling);
        if (m_o.vmax && !atMost(r.v, *m_o.vmax))
            flags.emplace_back(flag::kVmax);
        if (m_o.vmin && !atLeast(r.vMin, *m_o.vmin))
            flags.emplace_back(flag::kVmin);
        if (m_o.taumin && !atLeast(r.tauMin, *m_o.taumin))
            flags.emplace_back(flag::kTaumin);
        if (r.coverUp < m_o.cover - kLevelTolerance || r.coverDown < m_o.cover - kLevelTolerance)
            flags.emplace_back(flag::kCover);
        if (r.groundUp - r.invertUp > m_o.maxDepth + kLevelTolerance ||
            r.groundDown - r.invertDown > m_o.maxDepth + kLevelTolerance)
            flags.emplace_back(flag::kDepth);
        if (r.dropUp > m_o.maxDrop + kLevelTolerance)
            flags.emplace_back(flag::kDrop);
    }

    const std::vector<ReachInput>& m_reaches;
    const std::vector<NodeInput>& m_nodes;
    const Topology& m_t;
    const DesignOptions& m_o;
    const std::vector<Flows>& m_flows;
    std::vector<ReachResult>& m_results;
};

} // namespace

// With no constant, 1 + 14 / (4 + √(P/1000)): P 0 gives 4.5, and P 1000 gives 1 + 14/5 = 3.8.
double PeakFactor::of(double population) const
{
    if (constant)
        return *constant;
    return 1.0 + 14.0 / (4.0 + std::sqrt(population / 1000.0));
}

DesignRun designNetwork(const std::vector<ReachInput>& reaches, const std::vector<NodeInput>& nodes,
                        const DesignOptions& options, unsigned threads, const DesignProgress& progress)
{
    DesignRun run;
    std::variant<Topology, Refusal> shape = buildTopology(reaches, nodes);
    if (const Refusal* refusal = std::get_if<Refusal>(&shape)) {
        run.outcome = *refusal;
        return run;
    }
    const Topology& t = std::get<Topology>(shape);
    std::vector<std::string> noRoughness;
    for (const ReachInput& r : reaches)
        if (!r.roughness && !options.roughness)
            noRoughness.push_back(r.id);
    if (!noRoughness.empty()) {
        std::string ids;
        // At most the first ten ids are listed.
        for (size_t k = 0; k < noRoughness.size() && k < 10; ++k)
            ids += (k ? ", " : "") + noRoughness[k];
        run.outcome = Refusal{"reaches without a roughness (give one per reach, or a default): " + ids};
        return run;
    }

    const std::vector<Flows> flows = flowsOf(reaches, t, options);
    DesignResult result;
    result.reaches.resize(reaches.size());
    ReachDesigner designer(reaches, nodes, t, options, flows, result.reaches);

    // Reaches of one level depend only on lower levels: each level is
    // designed on every thread.
    std::map<int, std::vector<size_t>> levels;
    // std::map keeps levels in ascending order, so every lower level is finished before the next
    // one starts.
    for (size_t k : t.order)
        levels[t.level[k]].push_back(k);
    const unsigned workers = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    size_t done = 0;
    for (const auto& level : levels) {
        const std::vector<size_t>& members = level.second;
        std::atomic<size_t> next{0};
        auto work = [&] {
            // The shared counter hands each index to exactly one thread. Threads of one level
            // write distinct results[k] and only read lower levels.
            for (size_t n; (n = next.fetch_add(1)) < members.size();)
                designer.design(members[n]);
        };
        // One thread per 64 reaches, capped at the worker count. 200 reaches give (200 + 63) / 64
        // = 4 threads, while 10 reaches run on the calling thread alone.
        const size_t count = std::min<size_t>(workers, (members.size() + 63) / 64);
        std::vector<std::thread> pool;
        for (size_t w = 1; w < count; ++w)
            pool.emplace_back(work);
        work();
        for (std::thread& thread : pool)
            thread.join();
        done += members.size();
        // Progress is reported after each level. Stopping leaves later reaches at their default
        // values, yet manholes are still filled in below.
        if (progress && !progress(done, reaches.size())) {
            run.stopped = true;
            break;
        }
    }

    // Manholes: the lowest invert there and the largest drop into it.
    result.nodes.resize(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n) {
        NodeResult& node = result.nodes[n];
        node.ground = *nodes[n].ground;
        // The lowest of the arriving lower inverts and the leaving upper invert. A manhole that no
        // reach touches stays infinite, which becomes NaN.
        double invert = std::numeric_limits<double>::infinity();
        for (size_t k : t.arriving[n])
            invert = std::min(invert, result.reaches[k].invertDown);
        if (const std::optional<size_t> leaving = t.leaving[n]) {
            invert = std::min(invert, result.reaches[*leaving].invertUp);
            node.drop = result.reaches[*leaving].dropUp;
        }
        node.invert = std::isfinite(invert) ? invert : kNaN;
        node.depth = node.ground - node.invert;
    }
    for (const ReachResult& r : result.reaches)
        result.allHold = result.allHold && r.flags.empty();
    run.outcome = std::move(result);
    return run;
}

} // namespace tubrix::network
