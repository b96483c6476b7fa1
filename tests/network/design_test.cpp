// Networks worked by hand. Manning's full-section capacity is
// Qll(WN, i) = 1.223124 WN^(8/3) sqrt(i / 0.001) (n = 0.013), which with the
// rule's inverts gives every size and level below.

#include "network/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tubrix::network {
namespace {

DesignOptions manning()
{
    DesignOptions o;
    o.roughness = 0.013;
    o.qminGiven = false; // no population and no Qmin: Qmin = Q
    return o;
}

ReachInput reach(const char* id, const char* from, const char* to, double length, double Q)
{
    ReachInput r;
    r.id = id;
    r.from = from;
    r.to = to;
    r.length = length;
    r.Q = Q;
    return r;
}

NodeInput node(const char* id, double ground)
{
    return {id, ground};
}

DesignResult designed(const DesignRun& run)
{
    if (const Refusal* refusal = std::get_if<Refusal>(&run.outcome)) {
        ADD_FAILURE() << refusal->message;
        return {};
    }
    return std::get<DesignResult>(run.outcome);
}

bool flagged(const ReachResult& r, const char* name)
{
    return std::find(r.flags.begin(), r.flags.end(), name) != r.flags.end();
}

// A straight line of three reaches on ground falling 0.5 m per 100 m: the
// growing flow makes the last one larger; its crown stays 0.03 m below the
// one above, a drop of 0.33 m at C.
TEST(NetworkDesign, AStraightLineGrowsItsSizeAndMatchesCrowns)
{
    const std::vector<ReachInput> reaches = {reach("R1", "A", "B", 100, 0.3), reach("R2", "B", "C", 100, 0.3),
                                             reach("R3", "C", "D", 100, 0.5)};
    const std::vector<NodeInput> nodes = {node("A", 100), node("B", 99.5), node("C", 99), node("D", 98.5)};
    const DesignRun run = designNetwork(reaches, nodes, manning(), 1);
    const DesignResult d = designed(run);
    ASSERT_EQ(d.reaches.size(), 3u);
    const ReachResult &r1 = d.reaches[0], &r2 = d.reaches[1], &r3 = d.reaches[2];
    EXPECT_DOUBLE_EQ(r3.Q, 1.1);
    EXPECT_EQ(r1.WN, 0.6);
    EXPECT_EQ(r2.WN, 0.6);
    EXPECT_EQ(r3.WN, 0.8); // 700/1050 carries 1.02 m3/s at 0.47 %
    EXPECT_NEAR(r1.invertUp, 97.9, 1e-9);
    EXPECT_NEAR(r1.slope, 0.005, 1e-12);
    EXPECT_NEAR(r1.invertDown, 97.4, 1e-9);
    EXPECT_NEAR(r2.invertUp, 97.37, 1e-9);
    EXPECT_NEAR(r2.dropUp, 0.03, 1e-9);
    EXPECT_NEAR(r2.invertDown, 96.9, 1e-9);
    EXPECT_NEAR(r3.invertUp, 96.57, 1e-9);
    EXPECT_NEAR(r3.crownUp, r2.crownDown - 0.03, 1e-9);
    EXPECT_NEAR(r3.dropUp, 0.33, 1e-9);
    EXPECT_NEAR(r3.coverDown, 1.2, 1e-9);
    for (const ReachResult& r : d.reaches) {
        EXPECT_TRUE(r.flags.empty());
        EXPECT_LE(r.QQll, 1.0);
    }
    EXPECT_TRUE(d.allHold);
    // The manholes: the lowest invert, its depth, the drop into it.
    EXPECT_NEAR(d.nodes[2].invert, 96.57, 1e-9);
    EXPECT_NEAR(d.nodes[2].drop, 0.33, 1e-9);
    EXPECT_NEAR(d.nodes[3].depth, 98.5 - r3.invertDown, 1e-12);
}

// Two branches of different sizes join at C: the trunk is no smaller than
// either, and starts below both their crowns and inverts.
TEST(NetworkDesign, AYJunctionOfTwoBranches)
{
    const std::vector<ReachInput> reaches = {reach("Small", "A", "C", 120, 0.1), reach("Large", "B", "C", 80, 0.9),
                                             reach("Trunk", "C", "D", 150, 0.05)};
    const std::vector<NodeInput> nodes = {node("A", 101), node("B", 100.4), node("C", 100), node("D", 99.2)};
    const DesignResult d = designed(designNetwork(reaches, nodes, manning(), 2));
    const ReachResult &small = d.reaches[0], &large = d.reaches[1], &trunk = d.reaches[2];
    EXPECT_LT(small.WN, large.WN);
    EXPECT_GE(trunk.WN, large.WN);
    EXPECT_DOUBLE_EQ(trunk.Q, 1.05);
    const double crowns = std::min(small.crownDown, large.crownDown) - 0.03;
    const double inverts = std::min(small.invertDown, large.invertDown) - 0.03;
    EXPECT_NEAR(trunk.invertUp, std::min({100 - 1.2 - trunk.HN, crowns - trunk.HN, inverts}), 1e-9);
    EXPECT_NEAR(trunk.dropUp, std::min(small.invertDown, large.invertDown) - trunk.invertUp, 1e-12);
}

// On flat ground the least slope governs: each reach ends deeper than the
// cover needs, and the last ones are deeper than 3 m.
TEST(NetworkDesign, FlatGroundTakesTheLeastSlopeAndDeepens)
{
    std::vector<ReachInput> reaches;
    std::vector<NodeInput> nodes = {node("N0", 50)};
    for (int k = 0; k < 6; ++k) {
        const std::string id = "R" + std::to_string(k), from = "N" + std::to_string(k),
                          to = "N" + std::to_string(k + 1);
        ReachInput r = reach(id.c_str(), from.c_str(), to.c_str(), 150, 0.05);
        reaches.push_back(r);
        nodes.push_back(node(to.c_str(), 50));
    }
    DesignOptions o = manning();
    o.minSlope = 0.003;
    o.maxDepth = 3;
    const DesignResult d = designed(designNetwork(reaches, nodes, o, 1));
    for (const ReachResult& r : d.reaches) {
        EXPECT_NEAR(r.slope, 0.003, 1e-12);
        EXPECT_GE(r.coverDown, 1.2 - 1e-9);
    }
    EXPECT_NEAR(d.reaches[0].invertUp, 50 - 1.2 - d.reaches[0].HN, 1e-9);
    EXPECT_FALSE(flagged(d.reaches[0], flag::kDepth));
    EXPECT_TRUE(flagged(d.reaches.back(), flag::kDepth));
    EXPECT_FALSE(d.allHold);
}

// Where the self-cleansing checks set the slope, the reach meets them at
// their limit, and is not flagged for the last digits of the solution.
TEST(NetworkDesign, TheSelfCleansingSlopeMeetsItsOwnLimit)
{
    const std::vector<ReachInput> reaches = {reach("R1", "A", "B", 100, 0.3)};
    const std::vector<NodeInput> nodes = {node("A", 50), node("B", 50)};
    DesignOptions o = manning();
    o.qminGiven = true; // Qmin: the floor, 1.5 l/s
    o.vmin = 0.6;
    o.taumin = 1.0;
    const DesignResult d = designed(designNetwork(reaches, nodes, o, 1));
    const ReachResult& r = d.reaches[0];
    EXPECT_NEAR(std::min(r.vMin / 0.6, r.tauMin / 1.0), 1.0, 1e-8); // one limit governs, at its limit
    EXPECT_FALSE(flagged(r, flag::kVmin));
    EXPECT_FALSE(flagged(r, flag::kTaumin));
    EXPECT_TRUE(d.allHold);
}

// On steep ground vmax governs: the reaches run at the slope of vmax, and
// step down in drop manholes to keep the cover at their lower ends.
TEST(NetworkDesign, SteepGroundRunsAtVmaxWithDropManholes)
{
    const std::vector<ReachInput> reaches = {reach("R1", "A", "B", 100, 0.4), reach("R2", "B", "C", 100, 0.0)};
    const std::vector<NodeInput> nodes = {node("A", 130), node("B", 120), node("C", 110)};
    DesignOptions o = manning();
    o.vmax = 3;
    const DesignResult d = designed(designNetwork(reaches, nodes, o, 1));
    for (const ReachResult& r : d.reaches) {
        EXPECT_LT(r.slope, 0.1);             // the ground falls 10 %
        EXPECT_NEAR(r.v, 3.0, 1e-6);         // at vmax
        EXPECT_NEAR(r.coverDown, 1.2, 1e-9); // still ends with the cover
    }
    EXPECT_TRUE(flagged(d.reaches[1], flag::kDrop));
    EXPECT_GT(d.reaches[1].dropUp, 0.5);
}

// An existing reach keeps its size and inverts, and is only checked.
TEST(NetworkDesign, AnExistingReachIsKeptAndChecked)
{
    std::vector<ReachInput> reaches = {reach("Old", "A", "B", 100, 1.5)};
    reaches[0].WN = 0.8;
    reaches[0].invertUp = 97;
    reaches[0].invertDown = 96.8;
    const std::vector<NodeInput> nodes = {node("A", 99), node("B", 98.6)};
    const DesignResult d = designed(designNetwork(reaches, nodes, manning(), 1));
    const ReachResult& r = d.reaches[0];
    EXPECT_EQ(r.WN, 0.8);
    EXPECT_EQ(r.invertUp, 97);
    EXPECT_EQ(r.invertDown, 96.8);
    EXPECT_NEAR(r.slope, 0.002, 1e-15);
    EXPECT_TRUE(flagged(r, flag::kFilling)); // 800/1200 at 0.2 % carries 0.81 m3/s
    EXPECT_TRUE(flagged(r, flag::kCover));   // 0.8 m over the crown at A
}

// Population: mean P q r, Harmon's peak factor, the minimum flow.
TEST(NetworkDesign, PopulationWithHarmonsFactor)
{
    std::vector<ReachInput> reaches = {reach("R1", "A", "B", 100, 0), reach("R2", "B", "C", 100, 0.01)};
    reaches[0].pop = 2000;
    reaches[1].pop = 3000;
    const std::vector<NodeInput> nodes = {node("A", 100), node("B", 99.5), node("C", 99)};
    DesignOptions o = manning();
    o.qminGiven = true;
    const DesignResult d = designed(designNetwork(reaches, nodes, o, 1));
    // R2: P = 5000; mean 5000 x 200 x 0.8 / 86 400 000 = 0.0092593 m3/s;
    // PF = 1 + 14 / (4 + sqrt 5) = 3.2450044; Q = 0.030046 + 0.01.
    EXPECT_EQ(d.reaches[1].P, 5000);
    EXPECT_NEAR(d.reaches[1].Q, 0.0092592593 * 3.2450044 + 0.01, 1e-9);
    EXPECT_NEAR(d.reaches[1].Qmin, 0.0092592593, 1e-9);
    // R1: P = 2000, mean 0.0037037; its Qmin is the mean.
    EXPECT_NEAR(d.reaches[0].Q, 0.0037037037 * (1 + 14 / (4 + std::sqrt(2.0))), 1e-9);
    // A constant factor instead.
    o.peak.constant = 2.4;
    EXPECT_NEAR(designed(designNetwork(reaches, nodes, o, 1)).reaches[1].Q, 0.0092592593 * 2.4 + 0.01, 1e-9);
    // The floor of the minimum flow.
    o.qminFloor = 0.005;
    EXPECT_NEAR(designed(designNetwork(reaches, nodes, o, 1)).reaches[0].Qmin, 0.005, 1e-15);
}

TEST(NetworkDesign, RefusesWhatIsNotAForestOfTrees)
{
    const std::vector<NodeInput> nodes = {node("A", 10), node("B", 9), node("C", 8)};
    struct Row {
        const char* name;
        std::vector<ReachInput> reaches;
        std::vector<NodeInput> nodes;
        const char* message;
    };
    ReachInput noLength = reach("R1", "A", "B", 1, 0.1);
    noLength.length.reset();
    ReachInput negative = reach("R1", "A", "B", 10, 0.1);
    negative.pop = -5;
    const Row rows[] = {
        {"Cycle",
         {reach("R1", "A", "B", 10, 0.1), reach("R2", "B", "C", 10, 0), reach("R3", "C", "A", 10, 0)},
         nodes,
         "reaches on a cycle: R1, R2, R3"},
        {"Split",
         {reach("R1", "A", "B", 10, 0.1), reach("R2", "A", "C", 10, 0)},
         nodes,
         "manholes with two outgoing reaches (a split): A (R1, R2)"},
        {"UnknownNode", {reach("R1", "A", "X", 10, 0.1)}, nodes, "reaches whose manhole is unknown: R1 (X)"},
        {"DuplicateReach",
         {reach("R1", "A", "B", 10, 0.1), reach("R1", "B", "C", 10, 0)},
         nodes,
         "duplicate reach ids: R1"},
        {"DuplicateNode",
         {reach("R1", "A", "B", 10, 0.1)},
         {node("A", 1), node("B", 1), node("A", 2)},
         "duplicate manhole ids: A"},
        {"ZeroLength", {reach("R1", "A", "B", 0, 0.1)}, nodes, "reaches with a length of 0 or less: R1"},
        {"NoLength", {noLength}, nodes, "reaches without a length: R1"},
        {"NoGround",
         {reach("R1", "A", "B", 10, 0.1)},
         {node("A", 1), {"B", std::nullopt}},
         "manholes without a ground level: B"},
        {"NegativeFlow", {negative}, nodes, "reaches with a negative flow or population: R1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DesignRun run = designNetwork(row.reaches, row.nodes, manning(), 1);
        const Refusal* refusal = std::get_if<Refusal>(&run.outcome);
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->message, row.message);
    }
}

} // namespace
} // namespace tubrix::network
