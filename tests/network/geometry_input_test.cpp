// What a layer's geometry adds to a network: lengths on plan, manholes
// matched to the lines' ends (or made up where there are no manhole
// points), ground levels from Z.

#include "network/geometry_input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tubrix::network {
namespace {

ReachInput reach(const char* id)
{
    ReachInput r;
    r.id = id;
    return r;
}

Vertex at(double x, double y, std::optional<double> z = std::nullopt)
{
    return {x, y, z};
}

// Two lines meeting at (100, 0), drawn downstream, without from and to.
NetworkInput twoLines()
{
    NetworkInput in;
    in.reaches = {reach("R1"), reach("R2")};
    return in;
}
const std::vector<std::vector<Vertex>> kLines = {
    {at(0, 0, 10), at(60, 80, 9.5), at(100, 0, 9)}, // 100 + 89.44 on plan
    {at(100.004, 0.003, 8.9), at(200, 0, 8)},
};

TEST(GeometryInput, MakesUpManholesWhereTheLinesMeetWithTheirZAsGround)
{
    NetworkInput in = twoLines();
    const auto placed = completeFromGeometry(in, kLines, nullptr, MapFrame{1, false, 0.01});
    ASSERT_FALSE(std::holds_alternative<Refusal>(placed)) << std::get<Refusal>(placed).message;
    ASSERT_EQ(in.nodes.size(), 3u); // the two ends 5 mm apart are one manhole
    EXPECT_EQ(in.reaches[0].from, "N1");
    EXPECT_EQ(in.reaches[0].to, "N2");
    EXPECT_EQ(in.reaches[1].from, "N2");
    EXPECT_EQ(in.reaches[1].to, "N3");
    EXPECT_EQ(in.nodes[1].ground, 9.0); // the first line end found there
    EXPECT_NEAR(*in.reaches[0].length, 100 + std::hypot(40, 80), 1e-9);
    const auto& positions = std::get<0>(placed);
    EXPECT_EQ(positions[2]->x, 200);

    // Ends farther apart than the snapping distance are two manholes.
    NetworkInput apart = twoLines();
    (void)completeFromGeometry(apart, kLines, nullptr, MapFrame{1, false, 0.001});
    EXPECT_EQ(apart.nodes.size(), 4u);
}

TEST(GeometryInput, MatchesLineEndsToTheNearestManholeWithinTheSnap)
{
    NetworkInput in = twoLines();
    in.nodes = {{"M-A", std::nullopt}, {"M-B", 95.0}, {"M-B2", std::nullopt}, {"M-C", std::nullopt}};
    const std::vector<std::optional<Vertex>> manholes = {at(0.002, 0, 10.5), at(100, 0.001), at(100.02, 0),
                                                         at(200, 0, 7.5)};
    const auto placed = completeFromGeometry(in, kLines, &manholes, MapFrame{1, false, 0.05});
    ASSERT_FALSE(std::holds_alternative<Refusal>(placed)) << std::get<Refusal>(placed).message;
    EXPECT_EQ(in.reaches[0].from, "M-A");
    EXPECT_EQ(in.reaches[0].to, "M-B"); // nearer than M-B2
    EXPECT_EQ(in.reaches[1].from, "M-B");
    EXPECT_EQ(in.nodes[0].ground, 10.5); // the point's Z
    EXPECT_EQ(in.nodes[1].ground, 95.0); // the table's ground wins over any Z
    EXPECT_EQ(in.nodes[3].ground, 7.5);

    // An end with no manhole near enough is refused, naming the reach.
    NetworkInput far = twoLines();
    far.nodes = in.nodes;
    const std::vector<std::optional<Vertex>> moved = {at(0, 0), at(100, 0), at(100.02, 0), at(210, 0)};
    const auto refused = completeFromGeometry(far, kLines, &moved, MapFrame{1, false, 0.05});
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    EXPECT_NE(std::get<Refusal>(refused).message.find("R2 last (200, 0)"), std::string::npos)
        << std::get<Refusal>(refused).message;
}

TEST(GeometryInput, LengthsInTheLayersUnitsAndNoneFromDegrees)
{
    NetworkInput feet = twoLines();
    feet.reaches[1].length = 50; // given: kept
    (void)completeFromGeometry(feet, kLines, nullptr, MapFrame{0.3048, false, 0.01});
    EXPECT_NEAR(*feet.reaches[0].length, (100 + std::hypot(40, 80)) * 0.3048, 1e-9);
    EXPECT_EQ(*feet.reaches[1].length, 50);

    NetworkInput degrees = twoLines();
    degrees.reaches[1].length = 50;
    const auto refused = completeFromGeometry(degrees, kLines, nullptr, MapFrame{1, true, 0.01});
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    EXPECT_NE(std::get<Refusal>(refused).message.find("degrees"), std::string::npos);
    EXPECT_NE(std::get<Refusal>(refused).message.find(": R1"), std::string::npos);
}

TEST(GeometryInput, ReachesWithFromAndToTakeGroundsFromTheirEnds)
{
    NetworkInput in;
    in.reaches = {reach("R1")};
    in.reaches[0].from = "A";
    in.reaches[0].to = "B";
    in.hasFromTo = true;
    in.nodes = {{"A", std::nullopt}, {"B", 4.0}};
    const auto placed = completeFromGeometry(in, {{at(0, 0, 5), at(30, 40, 3)}}, nullptr, MapFrame{});
    ASSERT_FALSE(std::holds_alternative<Refusal>(placed));
    EXPECT_EQ(in.nodes[0].ground, 5.0);
    EXPECT_EQ(in.nodes[1].ground, 4.0);
    EXPECT_EQ(*in.reaches[0].length, 50);
    EXPECT_EQ(std::get<0>(placed)[1]->y, 40);

    // No line and no from and to: nothing places the reach.
    NetworkInput bare = twoLines();
    const auto refused = completeFromGeometry(bare, {kLines[0], {}}, nullptr, MapFrame{});
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    EXPECT_NE(std::get<Refusal>(refused).message.find("R2"), std::string::npos);
}

} // namespace
} // namespace tubrix::network
