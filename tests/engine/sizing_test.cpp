// Sizing a reach against sizes worked by hand: Manning's full-section
// capacity grows as WN^(8/3), so a series' capacities, the least width and
// the size chosen for a discharge follow from the unit section's Qll.

#include "engine/friction.h"
#include "engine/hydraulics.h"
#include "engine/sizing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tubrix::engine {
namespace {

const std::vector<double> kSeries = {0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4};

SizingInput manning(double Q, std::optional<double> Qmin = std::nullopt)
{
    SizingInput in;
    in.Q = Q;
    in.Qmin = Qmin;
    in.i = 0.001;
    in.friction = {FrictionLaw::Manning, 0.013, 0};
    return in;
}

// The unit section's full capacity, worked by hand: 1.223124 m3/s.
double unitQll()
{
    return CapacidadSeccionLlena(1.0, 0.013, 0.001).Q;
}

TEST(Sizing, ChoosesTheSmallestSizeThatCarriesQ)
{
    ASSERT_NEAR(unitQll(), 1.223124, 1e-6);
    const double at900 = unitQll() * std::pow(0.9, 8.0 / 3.0); // 0.92349 m3/s
    struct Row {
        const char* name;
        double Q;
        std::optional<double> chosen; // m
    };
    const Row rows[] = {
        {"ExactlyAtTheLimitOf900", CapacidadSeccionLlena(0.9, 0.013, 0.001).Q, 0.9},
        {"JustAbove900", at900 * (1 + 1e-9), 1.0},
        {"Small", 0.05, 0.6},
        {"BeyondTheLargest", unitQll() * std::pow(1.4, 8.0 / 3.0) * 1.01, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SizingResult r = Dimensionar(manning(row.Q), kSeries, {});
        ASSERT_EQ(r.chosen.has_value(), row.chosen.has_value());
        if (row.chosen)
            EXPECT_EQ(r.trials[*r.chosen].WN, *row.chosen);
        else
            EXPECT_EQ(r.candidate, kSeries.size() - 1); // the largest, with what fails
        EXPECT_EQ(r.allHold(), row.chosen.has_value());
        // WN* in closed form: the width whose Qll is Q. The full section is
        // taken a hair (1.5e-15 WN) below the crown, where the perimeter's
        // arc sine is steep: rounding that hair moves Qll by up to ~1e-9 of
        // itself from one width to another.
        EXPECT_NEAR(r.WNexact, std::pow(row.Q / unitQll(), 3.0 / 8.0), 1e-12);
        EXPECT_NEAR(CapacidadSeccionLlena(r.WNexact, 0.013, 0.001).Q, row.Q, 1e-8 * row.Q);
    }
    // The default limit as a filling: the lower depth carrying Qll, 0.861
    // of the height.
    EXPECT_NEAR(Dimensionar(manning(1.0), kSeries, {}).limitRatio, 0.861, 1e-3);
}

TEST(Sizing, AGivenFillingLimitAndItsClosedFormWidth)
{
    const SizingCriteria criteria{.maxFilling = 0.75};
    const SizingResult r = Dimensionar(manning(1.0), kSeries, criteria);
    ASSERT_TRUE(r.chosen);
    EXPECT_EQ(r.trials[*r.chosen].WN, 1.0);
    EXPECT_LE(r.trials[*r.chosen].atQ->yRatio, 0.75);
    EXPECT_GT(r.trials[*r.chosen - 1].capacity, 0.0);
    EXPECT_LT(r.trials[*r.chosen - 1].capacity, 1.0);
    EXPECT_NEAR(CapacidadLimite(r.WNexact, Friction::manning(0.013), 0.001, 0.75), 1.0, 1e-12);
    // At the limit exactly, the depth is the limit.
    const double Qat = CapacidadLimite(0.9, Friction::manning(0.013), 0.001, 0.75);
    const SizingResult exact = Dimensionar(manning(Qat), kSeries, criteria);
    EXPECT_EQ(exact.trials[*exact.chosen].WN, 0.9);
    EXPECT_NEAR(exact.trials[*exact.chosen].atQ->yRatio, 0.75, 1e-9);
}

TEST(Sizing, EachCheckHoldsOrFailsWithItsValue)
{
    struct Row {
        const char* name;
        SizingCriteria criteria;
        SizeCheck::Kind kind;
        bool holds;
    };
    // At 1000/1500 mm, Q = 1 and Qmin = 0.05 m3/s: v = 1.162 at Q; at Qmin
    // v = 0.575 m/s and tau = 1.13 N/m2.
    const Row rows[] = {
        {"VmaxHolds", {.vmax = 3.0}, SizeCheck::Kind::VelocityMax, true},
        {"VmaxFails", {.vmax = 1.0}, SizeCheck::Kind::VelocityMax, false},
        {"VminHolds", {.vmin = 0.5}, SizeCheck::Kind::VelocityMin, true},
        {"VminFails", {.vmin = 0.6}, SizeCheck::Kind::VelocityMin, false},
        {"TauHolds", {.taumin = 1.0}, SizeCheck::Kind::ShearMin, true},
        {"TauFails", {.taumin = 2.0}, SizeCheck::Kind::ShearMin, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SizingResult r = Dimensionar(manning(1.0, 0.05), kSeries, row.criteria);
        const SizeTrial& chosen = r.trials[*r.chosen];
        ASSERT_EQ(chosen.WN, 1.0);
        ASSERT_EQ(chosen.checks.size(), 2u); // the filling, and this one
        const SizeCheck& check = chosen.checks[1];
        EXPECT_EQ(check.kind, row.kind);
        EXPECT_EQ(check.holds, row.holds);
        const FlowAt& flow = check.kind == SizeCheck::Kind::VelocityMax ? *chosen.atQ : *chosen.atQmin;
        EXPECT_EQ(check.value, check.kind == SizeCheck::Kind::ShearMin ? flow.tau : flow.v);
        EXPECT_EQ(r.allHold(), row.holds);
        EXPECT_EQ(r.selfCleansingFails, !row.holds && row.kind != SizeCheck::Kind::VelocityMax);
    }
    const FlowAt atQmin = *Dimensionar(manning(1.0, 0.05), kSeries, {}).trials[4].atQmin;
    EXPECT_NEAR(atQmin.v, 0.575, 5e-4);
    EXPECT_NEAR(atQmin.tau, 1000 * 9.81 * atQmin.Rh * 0.001, 1e-12);
}

TEST(Sizing, TheLeastSelfCleansingSlope)
{
    const SizingCriteria criteria{.vmin = 0.6, .taumin = 2.0};
    const SizingResult r = Dimensionar(manning(1.0, 0.05), kSeries, criteria);
    ASSERT_TRUE(r.selfCleansingFails);
    ASSERT_TRUE(r.leastSlope);
    const Friction f = Friction::manning(0.013);
    auto cleans = [&](double i) {
        const FlowAt flow = *FlujoUniforme(1.0, f, i, 0.05);
        return flow.v >= 0.6 && flow.tau >= 2.0;
    };
    EXPECT_TRUE(cleans(*r.leastSlope));
    EXPECT_FALSE(cleans(*r.leastSlope * (1 - 1e-9)));
    // No slope up to 10 % makes a trickle self-cleansing.
    const SizingResult none = Dimensionar(manning(1.0, 1e-6), kSeries, SizingCriteria{.vmin = 3.0});
    EXPECT_TRUE(none.selfCleansingFails);
    EXPECT_FALSE(none.leastSlope);
}

TEST(Sizing, PrandtlColebrookFindsTheWidthBySearch)
{
    SizingInput in = manning(1.0);
    for (FrictionLaw law : {FrictionLaw::Colebrook, FrictionLaw::ColebrookDwa}) {
        SCOPED_TRACE(static_cast<int>(law));
        in.friction = {law, 0.0015, 1.31e-6};
        const SizingResult r = Dimensionar(in, kSeries, {});
        EXPECT_NEAR(in.friction.at(r.WNexact).full(r.WNexact, 0.001).Q, 1.0, 1e-9);
        ASSERT_TRUE(r.chosen);
        const double WN = r.trials[*r.chosen].WN;
        EXPECT_GE(in.friction.at(WN).full(WN, 0.001).Q, 1.0);
        EXPECT_LT(in.friction.at(r.trials[*r.chosen - 1].WN).full(r.trials[*r.chosen - 1].WN, 0.001).Q, 1.0);
    }
}

} // namespace
} // namespace tubrix::engine
