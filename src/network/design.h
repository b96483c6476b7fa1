#pragma once
// Designing a network, reach by reach from the sources down (a reach after
// every reach that ends where it starts), by the rule the README states:
//
// Flows. A reach carries the population P and the direct inflows Q and
// Qmin of itself and of every reach upstream. The population's mean flow
// is P q r (q litres per person per day, r the return factor); the design
// flow is that mean times the peak factor PF(P) plus the direct Q; the
// minimum flow the mean plus the direct Qmin, at least the floor (and Q
// where the input gives neither population nor Qmin).
//
// For a reach from manhole N to M, of length L, and a candidate size HN:
// 1. the upper invert I0 is the highest that keeps the crown `cover` below
//    the ground at N and, for every reach k arriving at N, the crown no
//    higher than k's and the invert no higher than k's, each at least
//    `minDrop` lower;
// 2. the slope that puts the lower crown `cover` below the ground at M,
//    (I0 - (G_M - cover - HN)) / L, is clamped to [s_min, s_max]: s_min the
//    larger of `minSlope` and the least slope at which the self-cleansing
//    checks hold at Qmin, s_max the greatest at which v at Q stays within
//    vmax (10 % without vmax). Where it is above s_max the reach runs at
//    s_max and starts lower, in a drop at N, so that it still ends with the
//    cover at M;
// 3. the size is the smallest of the series not smaller than any reach
//    arriving at N, with s_min <= s_max, that carries Q within the filling
//    limit at its slope; where none does, the largest, its failures named.
// An existing width or existing inverts are kept and only checked.

#include "network/topology.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::network {

struct ReachResult {
    double length = 0;
    double P = 0, Q = 0, Qmin = 0; // cumulative population, design and minimum flow (m3/s)
    double WN = 0, HN = 0;         // m
    double slope = 0;              // m/m
    double groundUp = 0, groundDown = 0;
    double invertUp = 0, invertDown = 0;
    double crownUp = 0, crownDown = 0;
    double coverUp = 0, coverDown = 0;
    double dropUp = 0; // from the lowest arriving invert down to this reach's (m); 0 at a source
    // The flow at Q and at Qmin; NaN where the size does not carry it.
    double y = 0, PorcY = 0, v = 0, tau = 0;
    double yMin = 0, vMin = 0, tauMin = 0;
    double QQll = 0;                // Q over the full-section capacity at the slope
    std::vector<std::string> flags; // the checks that fail; empty when all hold
};

struct NodeResult {
    double ground = 0;
    double invert = 0; // the lowest invert at the manhole (m)
    double depth = 0;  // ground less that invert (m)
    double drop = 0;   // the largest drop into it (m)
};

struct DesignResult {
    std::vector<ReachResult> reaches; // in the input's order
    std::vector<NodeResult> nodes;    // in the input's order
    bool allHold = true;
};

// Progress: reaches designed so far of the total; return false to stop
// (the result then holds what was designed, `stopped` says so).
using DesignProgress = std::function<bool(size_t done, size_t total)>;

struct DesignRun {
    std::variant<DesignResult, Refusal> outcome;
    bool stopped = false;
};

// Designs on `threads` threads (0: one per core); independent branches go
// to different threads.
DesignRun designNetwork(const std::vector<ReachInput>& reaches, const std::vector<NodeInput>& nodes,
                        const DesignOptions& options, unsigned threads = 0, const DesignProgress& progress = {});

// The flag names, as outputs write them.
namespace flag {
inline constexpr const char* kDrop = "drop";       // a drop above maxDrop: a drop manhole
inline constexpr const char* kDepth = "depth";     // excavation deeper than maxDepth
inline constexpr const char* kCover = "cover";     // cover less than `cover`
inline constexpr const char* kFilling = "filling"; // Q not carried within the filling limit
inline constexpr const char* kVmax = "vmax";       // v at Q above vmax
inline constexpr const char* kVmin = "vmin";       // v at Qmin below vmin
inline constexpr const char* kTaumin = "taumin";   // shear stress at Qmin below taumin
inline constexpr const char* kSlope = "slope";     // no slope both self-cleansing and within vmax
inline constexpr const char* kSmaller = "smaller"; // an existing width smaller than one upstream
} // namespace flag

} // namespace tubrix::network
