// Long profiles of small networks worked by hand: the path down to the
// outlet, the chainage of every manhole, its levels and the drop into it,
// the lines of every reach and the water at Q, the labels' texts, the
// exaggeration, and what is refused.

#include "drawing/long_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tubrix::drawing {
namespace {

using network::DesignResult;
using network::NodeInput;
using network::NodeResult;
using network::ReachInput;
using network::ReachResult;
using sheet::Language;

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

LongProfile profileOf(const std::variant<LongProfile, std::string>& outcome)
{
    if (const std::string* refusal = std::get_if<std::string>(&outcome)) {
        ADD_FAILURE() << *refusal;
        return {};
    }
    return std::get<LongProfile>(outcome);
}

// The straight line of three reaches on ground falling 0.5 m per 100 m, as
// the design sizes and levels it: R1 and R2 of 600, R3 of 800 starting
// 0.03 m below R2's crown.
struct StraightLine : ::testing::Test {
    void SetUp() override
    {
        network::DesignOptions o;
        o.roughness = 0.013;
        o.qminGiven = false;
        const network::DesignRun run = network::designNetwork(reaches, nodes, o, 1);
        ASSERT_TRUE(std::holds_alternative<DesignResult>(run.outcome));
        design = std::get<DesignResult>(run.outcome);
    }

    const std::vector<ReachInput> reaches = {reach("R1", "A", "B", 100, 0.3), reach("R2", "B", "C", 100, 0.3),
                                             reach("R3", "C", "D", 100, 0.5)};
    const std::vector<NodeInput> nodes = {{"A", 100}, {"B", 99.5}, {"C", 99}, {"D", 98.5}};
    DesignResult design;
};

TEST_F(StraightLine, ChainagesLevelsAndDrops)
{
    const LongProfile p = profileOf(longProfile(reaches, nodes, design, "A", Language::English));
    ASSERT_EQ(p.manholes.size(), 4u);
    ASSERT_EQ(p.reaches.size(), 3u);
    struct Expected {
        const char* id;
        double chainage, ground, invert, drop;
    };
    // R1 97.90-97.40 at 0.5 %; R2 from 97.37 (crown 0.03 below R1's) to
    // 96.90; R3's crown 0.03 below R2's: 96.90 + 0.90 - 0.03 - 1.20 = 96.57,
    // down to the cover at D: 98.50 - 1.20 - 1.20 = 96.10.
    const Expected expected[] = {
        {"A", 0, 100, 97.9, 0},
        {"B", 100, 99.5, 97.37, 0.03},
        {"C", 200, 99, 96.57, 0.33},
        {"D", 300, 98.5, 96.1, 0},
    };
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(expected[k].id);
        const ProfileManhole& m = p.manholes[k];
        EXPECT_EQ(m.id, expected[k].id);
        EXPECT_NEAR(m.chainage, expected[k].chainage, 1e-12);
        EXPECT_NEAR(m.ground, expected[k].ground, 1e-12);
        EXPECT_NEAR(m.invert, expected[k].invert, 1e-9);
        EXPECT_NEAR(m.drop, expected[k].drop, 1e-9);
    }
    EXPECT_EQ(p.length, 300);
    EXPECT_NEAR(p.lowest, 96.1, 1e-9);
    EXPECT_EQ(p.highest, 100);

    // The reaches between their manholes; the crown a height HN above the
    // invert; the water parallel to the invert, a depth y above it.
    const double HN[] = {0.9, 0.9, 1.2};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(p.reaches[k].id);
        const ProfileReach& r = p.reaches[k];
        EXPECT_EQ(r.start, p.manholes[k].chainage);
        EXPECT_EQ(r.end, p.manholes[k + 1].chainage);
        EXPECT_NEAR(r.crownUp - r.invertUp, HN[k], 1e-9);
        EXPECT_NEAR(r.crownDown - r.invertDown, HN[k], 1e-9);
        ASSERT_TRUE(r.waterUp && r.waterDown);
        EXPECT_GT(*r.waterUp - r.invertUp, 0.1);
        EXPECT_LT(*r.waterUp, r.crownUp);
        EXPECT_NEAR(*r.waterUp - r.invertUp, *r.waterDown - r.invertDown, 1e-12);
        EXPECT_NEAR(*r.waterUp - r.invertUp, design.reaches[k].y, 1e-12);
        EXPECT_FALSE(r.fails);
    }
    EXPECT_NEAR(p.reaches[0].invertUp, 97.9, 1e-9);
    EXPECT_NEAR(p.reaches[1].invertUp, 97.37, 1e-9);
    EXPECT_NEAR(p.reaches[2].invertDown, 96.1, 1e-9);

    // The ground through the manholes.
    ASSERT_EQ(p.ground.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(p.ground[k].chainage, p.manholes[k].chainage);
        EXPECT_EQ(p.ground[k].level, p.manholes[k].ground);
    }
}

TEST_F(StraightLine, LabelsInBothLanguagesAndDecimalMarks)
{
    const LongProfile en = profileOf(longProfile(reaches, nodes, design, "A", Language::English));
    EXPECT_EQ(en.title, "Long profile from A to D");
    // 3.9 m of relief over 300 m: x20 draws it 78 m tall, x50 195 m.
    EXPECT_EQ(en.exaggeration, 20);
    EXPECT_EQ(en.exaggerationText, "Vertical exaggeration ×20");
    EXPECT_EQ(en.manholes[2].label, (std::vector<std::string>{"C", "Ground 99.00", "Invert 96.57", "Drop 0.33 m"}));
    EXPECT_EQ(en.manholes[0].label, (std::vector<std::string>{"A", "Ground 100.00", "Invert 97.90"}));
    EXPECT_EQ(en.reaches[2].label, (std::vector<std::string>{"R3", "WN 800 mm", "i = 0.47 %", "L = 100.00 m"}));
    EXPECT_EQ(en.chainageCaption, "Chainage (m)");
    EXPECT_EQ(en.waterLegend, "Water surface at Q");

    const LongProfile es =
        profileOf(longProfile(reaches, nodes, design, "B", Language::Spanish, sheet::NumberFormat::comma()));
    EXPECT_EQ(es.title, "Perfil longitudinal de B a D");
    EXPECT_EQ(es.manholes[1].label, (std::vector<std::string>{"C", "Terreno 99,00", "Solera 96,57", "Salto 0,33 m"}));
    EXPECT_EQ(es.reaches[1].label, (std::vector<std::string>{"R3", "WN 800 mm", "i = 0,47 %", "L = 100,00 m"}));
    EXPECT_EQ(es.levelCaption, "Cota (m)");
    EXPECT_EQ(es.number(97.375, 2), "97,38");
    // Started at B, the drop into B from the reach arriving there is drawn.
    EXPECT_NEAR(es.manholes[0].drop, 0.03, 1e-9);
    EXPECT_EQ(es.manholes[0].chainage, 0);
    EXPECT_EQ(es.manholes[2].chainage, 200);
}

// A design whose reaches and manholes are given by hand, in the input's
// order, for what the design rule would not produce on its own.
ReachResult levelled(double length, double WN, double invertUp, double invertDown, double groundUp, double groundDown,
                     double y)
{
    ReachResult r;
    r.length = length;
    r.WN = WN;
    r.HN = 1.5 * WN;
    r.slope = (invertUp - invertDown) / length;
    r.invertUp = invertUp;
    r.invertDown = invertDown;
    r.crownUp = invertUp + r.HN;
    r.crownDown = invertDown + r.HN;
    r.groundUp = groundUp;
    r.groundDown = groundDown;
    r.y = y;
    return r;
}

// Two branches join at C and a spur runs from E straight to the outlet D.
// The small branch arrives 0.50 m above the large one, which arrives 0.03 m
// above the trunk: the design's drop at C is 0.03 m, but the water of the
// small branch falls 0.53 m there.
struct YJunction : ::testing::Test {
    YJunction()
    {
        design.reaches = {levelled(120, 0.6, 98.8, 98.0, 101, 100, 0.2), levelled(80, 1.0, 98.3, 97.5, 100.4, 100, 0.6),
                          levelled(150, 1.0, 97.47, 97.0, 100, 99.2, 0.7),
                          levelled(40, 0.6, 97.6, 97.1, 99.9, 99.2, std::numeric_limits<double>::quiet_NaN())};
        design.reaches[2].dropUp = 0.03;
        design.reaches[2].flags = {"drop"}; // as if the limit were below 0.03 m
        design.reaches[3].flags = {"filling", "cover"};
        design.nodes = {NodeResult{101, 98.8, 2.2, 0}, NodeResult{100.4, 98.3, 2.1, 0},
                        NodeResult{100, 97.47, 2.53, 0.03}, NodeResult{99.2, 97.0, 2.2, 0},
                        NodeResult{99.9, 97.6, 2.3, 0}};
    }

    const std::vector<ReachInput> reaches = {reach("Small", "A", "C", 120, 0.1), reach("Large", "B", "C", 80, 0.9),
                                             reach("Trunk", "C", "D", 150, 0.05), reach("Spur", "E", "D", 40, 0.01)};
    const std::vector<NodeInput> nodes = {{"A", 101}, {"B", 100.4}, {"C", 100}, {"D", 99.2}, {"E", 99.9}};
    DesignResult design;
};

TEST_F(YJunction, EachBranchDownToTheOutlet)
{
    struct Row {
        const char* start;
        std::vector<std::string> ids;
        std::vector<double> chainages;
        double dropAtC;
    };
    const Row rows[] = {
        {"A", {"A", "C", "D"}, {0, 120, 270}, 0.53},
        {"B", {"B", "C", "D"}, {0, 80, 230}, 0.03},
        {"C", {"C", "D"}, {0, 150}, 0.03}, // from the lowest reach arriving there
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        const LongProfile p = profileOf(longProfile(reaches, nodes, design, row.start, Language::English));
        ASSERT_EQ(p.manholes.size(), row.ids.size());
        for (size_t k = 0; k < row.ids.size(); ++k) {
            EXPECT_EQ(p.manholes[k].id, row.ids[k]);
            EXPECT_EQ(p.manholes[k].chainage, row.chainages[k]);
        }
        const ProfileManhole& c = p.manholes[row.ids.size() - 2];
        EXPECT_NEAR(c.drop, row.dropAtC, 1e-9);
        EXPECT_TRUE(c.dropManhole);
        EXPECT_FALSE(p.manholes.back().dropManhole);
        EXPECT_EQ(c.invert, 97.47); // the lowest at C, the trunk's
        EXPECT_EQ(p.reaches.back().id, "Trunk");
        EXPECT_EQ(p.manholes.back().drop, 0); // nothing leaves the outlet
        EXPECT_EQ(p.lowest, 97.0);
    }
}

TEST_F(YJunction, OneReachFromASourceBesideTheOutlet)
{
    const LongProfile p = profileOf(longProfile(reaches, nodes, design, "E", Language::English));
    ASSERT_EQ(p.reaches.size(), 1u);
    ASSERT_EQ(p.manholes.size(), 2u);
    EXPECT_EQ(p.manholes[1].id, "D");
    EXPECT_EQ(p.manholes[1].chainage, 40);
    EXPECT_EQ(p.length, 40);
    EXPECT_EQ(p.manholes[0].drop, 0); // a source
    ASSERT_EQ(p.ground.size(), 2u);
    EXPECT_EQ(p.ground[1].level, 99.2);
    // Q not carried: no water drawn, and the label says what fails.
    EXPECT_FALSE(p.reaches[0].waterUp);
    EXPECT_FALSE(p.reaches[0].waterDown);
    EXPECT_TRUE(p.reaches[0].fails);
    EXPECT_EQ(p.reaches[0].label.back(), "Fails: filling, cover");
    EXPECT_EQ(p.highest, 99.9);
    EXPECT_EQ(p.lowest, 97.0); // D's lowest invert, the trunk's
}

TEST_F(YJunction, RefusesWhatItCannotDraw)
{
    struct Row {
        const char* name;
        const char* start;
        Language language;
        const char* message;
    };
    const Row rows[] = {
        {"UnknownManhole", "Z9", Language::English, "There is no manhole Z9 in the network"},
        {"UnknownInSpanish", "Z9", Language::Spanish, "No hay ningún pozo Z9 en la red"},
        {"TheOutlet", "D", Language::English, "D is an outlet: no reach leaves it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto outcome = longProfile(reaches, nodes, design, row.start, row.language);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
        EXPECT_EQ(std::get<std::string>(outcome), row.message);
    }
    // A design of another network, and a network that is no forest.
    DesignResult shorter = design;
    shorter.reaches.pop_back();
    EXPECT_EQ(std::get<std::string>(longProfile(reaches, nodes, shorter, "A", Language::English)),
              "The design is not of this network");
    std::vector<ReachInput> split = reaches;
    split.push_back(reach("Split", "A", "B", 10, 0));
    const auto refused = longProfile(split, nodes, design, "A", Language::English);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("A (Small, Split)"), std::string::npos);
}

TEST(ChooseExaggeration, RoundStepsThatDrawTheReliefAtMostFourTenthsOfTheLength)
{
    struct Row {
        const char* name;
        double length, relief;
        int expected;
    };
    const Row rows[] = {
        {"FlatTown", 300, 4.5, 20}, // x20: 90 m of 300
        {"ExactlyFourTenths", 500, 4, 50},
        {"JustOver", 500, 4.01, 20},
        {"SteepHill", 100, 30, 1}, // taller than 0.4 already
        {"Gentle", 100, 20, 2},
        {"LongAndFlat", 5000, 3, 100}, // no more than x100
        {"NoRelief", 100, 0, 1},
        {"NoLength", 0, 3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chooseExaggeration(row.length, row.relief), row.expected);
    }
}

} // namespace
} // namespace tubrix::drawing
