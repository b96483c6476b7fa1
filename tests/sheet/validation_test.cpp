/*
 * Checks the input and result checks run before and after each calculation method, on records in
 * calculation units. Each method runs its checks in its own order and reports only the first
 * failing Check, or nullopt. Checks may change the record: values on an upper bound are nudged
 * just inside it, and some derived values are filled in. Under Prandtl–Colebrook, kb and the
 * viscosity are checked instead of n. What the checks compute can be handed to RunMethod through
 * Prepared, so the run ends with the same record while searching less.
 */
#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/methods.h"
#include "engine/solvers.h"
#include "sheet/validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tubrix::sheet {
namespace {

using engine::HojaCalculo;

// A record in calculation units on which every method passes its checks.
HojaCalculo validRecord()
{
    // The height is 1.5 × WN, so WN 1.0 gives 1.5, above this depth of 1.1.
    HojaCalculo h{.WN = 1.0, .n = 0.013, .i = 0.001, .y = 1.1, .Q = 1.0, .v = 1.2, .PorcY = 70, .F = 0.4};
    return h;
}

// The method number, a change applied to a fresh valid record, and the first failing check
// expected.
struct CheckRow {
    std::string name;
    int method;
    std::function<void(HojaCalculo&)> change;
    std::optional<Check> expected;
};

TEST(ValidateInputs, BoundsAndTheirMessages)
{
    // The upper bounds include their limit (slope 0.1, n 0.3, filling 100), while n 0.0001 already
    // fails low. Q 1.31 exceeds method 1's capacity at slope 0.001 but not at 0.002. For method 4,
    // Q/v = 1.2 exceeds the full area.
    const CheckRow rows[] = {
        {"SlopeAtTenPercentPasses", 5, [](HojaCalculo& h) { h.i = 0.1; }, std::nullopt},
        {"SlopeAboveTenPercent", 5, [](HojaCalculo& h) { h.i = 0.12; }, Check::SlopeHigh},
        {"SlopeZero", 3, [](HojaCalculo& h) { h.i = 0; }, Check::SlopeLow},
        {"RoughnessAtUpperBoundPasses", 7, [](HojaCalculo& h) { h.n = 0.3; }, std::nullopt},
        {"RoughnessAboveUpperBound", 7, [](HojaCalculo& h) { h.n = 0.31; }, Check::RoughnessHigh},
        {"RoughnessAtLowerBound", 2, [](HojaCalculo& h) { h.n = 0.0001; }, Check::RoughnessLow},
        {"ZeroWidth", 5, [](HojaCalculo& h) { h.WN = 0; }, Check::Width},
        {"NegativeWidth", 13, [](HojaCalculo& h) { h.WN = -1; }, Check::Width},
        {"ZeroDischarge", 11, [](HojaCalculo& h) { h.Q = 0; }, Check::Discharge},
        {"ZeroVelocity", 6, [](HojaCalculo& h) { h.v = 0; }, Check::Velocity},
        {"ZeroFroude", 8, [](HojaCalculo& h) { h.F = 0; }, Check::Froude},
        {"ZeroDepth", 7, [](HojaCalculo& h) { h.y = 0; }, Check::DepthLow},
        {"DepthAboveHeight", 2, [](HojaCalculo& h) { h.y = 1.5000001; }, Check::DepthHigh},
        {"ZeroFilling", 12, [](HojaCalculo& h) { h.PorcY = 0; }, Check::FillingLow},
        {"FillingAboveHundred", 9, [](HojaCalculo& h) { h.PorcY = 100.0001; }, Check::FillingHigh},
        {"FirstFailureWins", 5,
         [](HojaCalculo& h) {
             h.WN = 0;
             h.n = 0;
         },
         Check::Width},
        {"OrderOfMethod9PutsFillingFirst", 9,
         [](HojaCalculo& h) {
             h.n = 0;
             h.PorcY = 0;
         },
         Check::FillingLow},
        {"DischargeAboveMaximum", 1, [](HojaCalculo& h) { h.Q = 1.31; }, Check::Capacity},
        {"SteeperSlopeCarriesIt", 1,
         [](HojaCalculo& h) {
             h.Q = 1.31;
             h.i = 0.002;
         },
         std::nullopt},
        {"AreaOfDischargeAboveFullArea", 4,
         [](HojaCalculo& h) {
             h.Q = 1.2;
             h.v = 1.0;
         },
         Check::Capacity},
        {"Method8FindsItsDepthFirst", 8, [](HojaCalculo&) {}, std::nullopt},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        HojaCalculo h = validRecord();
        row.change(h);
        EXPECT_EQ(validateInputs(row.method, h), row.expected);
    }
    EXPECT_EQ(checkMessage(Check::SlopeHigh), "La pendiente ha de ser inferior al 10%");
    EXPECT_EQ(checkMessage(Check::Capacity), "Capacidad insuficiente");
    EXPECT_EQ(checkMessage(Check::DepthHigh),
              "El calado ha de ser inferior a la altura del ovoide (Compruebe las unidades)");
}

TEST(ValidateInputs, NudgesValuesOnTheirUpperBound)
{
    // A depth exactly at the height (1.8 for WN 1.2) passes but is lowered by a relative 1e-15. A
    // filling of 100 is lowered by an absolute 1e-11.
    for (int method : {2, 3, 5, 6, 7}) {
        SCOPED_TRACE(method);
        HojaCalculo h = validRecord();
        h.WN = 1.2;
        const double height = 1.5 * 1.2;
        h.y = height;
        EXPECT_EQ(validateInputs(method, h), std::nullopt);
        EXPECT_EQ(h.y, height - height * 1e-15);
        EXPECT_LT(h.y, height);
    }
    for (int method : {9, 10, 11, 12, 13}) {
        SCOPED_TRACE(method);
        HojaCalculo h = validRecord();
        h.PorcY = 100;
        EXPECT_EQ(validateInputs(method, h), std::nullopt);
        EXPECT_EQ(h.PorcY, 100 - 1e-11);
    }
}

TEST(ValidateInputs, DepthHighSetsTheHeightToShow)
{
    HojaCalculo h = validRecord();
    h.WN = 0.8;
    h.y = 2.0;
    EXPECT_EQ(validateInputs(5, h), Check::DepthHigh);
    // A failed depth check still fills HN, for the message to show, and leaves y as it was.
    EXPECT_EQ(h.HN, 1.2000000000000002); // 0.8 * 1.5 in doubles
    EXPECT_EQ(h.y, 2.0);
}

// Method 1 computes its capacity before the width check, so a zero width, zero n or negative slope
// reaches the engine and throws instead of returning a Check.
TEST(ValidateInputs, Method1ComputesTheCapacityBeforeTheWidthCheck)
{
    HojaCalculo h = validRecord();
    h.WN = 0;
    EXPECT_THROW(validateInputs(1, h), engine::EngineFault);
    h = validRecord();
    h.n = 0;
    EXPECT_THROW(validateInputs(1, h), engine::EngineFault);
    h = validRecord();
    h.i = -0.01;
    EXPECT_THROW(validateInputs(1, h), engine::EngineFault);
}

TEST(ValidateInputs, Method10TestsTheDepthOfTheGivenFilling)
{
    // A depth left in the record from an earlier run must not matter.
    HojaCalculo h = validRecord();
    // A depth of 5.0 would fail, yet method 10 replaces it by the depth of the 90% filling and
    // stores that depth's area.
    h.y = 5.0;
    h.PorcY = 90;
    EXPECT_EQ(validateInputs(10, h), std::nullopt);
    EXPECT_EQ(h.y, engine::CaladoDesdePorcentaje(90, 1.0));
    EXPECT_EQ(h.A, engine::GeometriaOvoide(1.0, h.y).A);
}

TEST(ValidateResults, Method1AreaMustFit)
{
    // Only method 1 compares the result area with Amax, and an area equal to Amax passes.
    HojaCalculo h = validRecord();
    h.A = 1.2;
    h.Amax = 1.1;
    EXPECT_EQ(validateResults(1, h), Check::Capacity);
    EXPECT_EQ(validateResults(2, h), std::nullopt);
    h.A = 1.1;
    EXPECT_EQ(validateResults(1, h), std::nullopt);
}

// Under Prandtl–Colebrook the roughness is kb (a length, 0 for a smooth
// wall, at most WN/20), n is not looked at, and the viscosity must be
// positive; these come before the routines that evaluate the law.
TEST(ValidateInputs, PrandtlColebrookChecksKbAndTheViscosity)
{
    // Sets n to 0 so that any check of n would fail under this law.
    auto colebrook = [](HojaCalculo& h) {
        h.friction = engine::FrictionLaw::Colebrook;
        h.kb = 0.0015;
        h.n = 0;
    };
    // For WN 1 the kb limit is 0.05; kb 0 passes. Method 3 does not check kb at all. The viscosity
    // must be finite and positive, and the width is still checked before kb.
    const CheckRow rows[] = {
        {"ValidPasses", 1, [](HojaCalculo&) {}, std::nullopt},
        {"SmoothWallPasses", 2, [](HojaCalculo& h) { h.kb = 0; }, std::nullopt},
        {"NegativeKb", 1, [](HojaCalculo& h) { h.kb = -1e-6; }, Check::KbLow},
        {"KbAtATwentiethOfTheWidthPasses", 7, [](HojaCalculo& h) { h.kb = 0.05; }, std::nullopt},
        {"KbAboveATwentiethOfTheWidth", 7, [](HojaCalculo& h) { h.kb = 0.0501; }, Check::KbHigh},
        {"MethodsThatFindKbDoNotCheckIt", 3, [](HojaCalculo& h) { h.kb = -1; }, std::nullopt},
        {"ZeroViscosity", 3, [](HojaCalculo& h) { h.nu = 0; }, Check::Viscosity},
        {"InfiniteViscosity", 5, [](HojaCalculo& h) { h.nu = INFINITY; }, Check::Viscosity},
        {"WidthFirst", 1,
         [](HojaCalculo& h) {
             h.WN = 0;
             h.kb = -1;
         },
         Check::Width},
        {"CapacityUnderTheLaw", 1, [](HojaCalculo& h) { h.Q = 2; }, Check::Capacity},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        HojaCalculo h = validRecord();
        colebrook(h);
        row.change(h);
        EXPECT_EQ(validateInputs(row.method, h), row.expected);
    }
    HojaCalculo shown = validRecord();
    shown.WN = 1000;
    shown.kb = 60;
    // checkStatus appends the offending values, here WN/20 = 1000/20 = 50; a check without values
    // gives the plain message.
    EXPECT_EQ(checkStatus(Check::KbHigh, shown), "La rugosidad kb ha de ser inferior a WN/20 (kb = 60, WN/20 = 50)");
    shown.kb = -1.5;
    EXPECT_EQ(checkStatus(Check::KbLow, shown), "La rugosidad kb no puede ser negativa (kb = -1.5)");
    EXPECT_EQ(checkStatus(Check::SlopeLow, shown), checkMessage(Check::SlopeLow));
}

// Froude searches made by a method run, counted.
int gFroudeSearches = 0;
engine::SolverResult countedFroudeDepth(double WN, double Q, double F, engine::Arcs arcs)
{
    ++gFroudeSearches;
    return engine::CaladoDesdeFroude(WN, Q, F, arcs);
}
// The engine's solvers with the Froude depth search replaced by the counting wrapper.
const engine::SolverSet kCounted{countedFroudeDepth, engine::CaladoConjugado, engine::Arcs::PerWidth};

// What the checks find (a depth, its geometry, the maximum discharge) is
// handed to the method, which then neither seeks nor computes it again,
// and ends with the same record, bit for bit, as when it does.
TEST(ValidateInputs, WhatTheChecksFindIsNotSoughtAgain)
{
    struct Row {
        int method;
        bool depth, geometry, peak;
        int froudeSearches; // with what the checks found; one more without
    };
    // The results each method's checks prepare, and the Froude searches the run then needs.
    const Row rows[] = {
        {1, false, false, true, 1},
        {2, false, true, false, 1},
        {8, true, true, false, 1},
        {10, true, true, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        HojaCalculo h = validRecord();
        engine::Prepared prepared;
        ASSERT_EQ(validateInputs(row.method, h, &prepared), std::nullopt);
        EXPECT_EQ(prepared.depth, row.depth);
        EXPECT_EQ(prepared.geometry, row.geometry);
        EXPECT_EQ(prepared.peak.has_value(), row.peak);

        // Copied after the checks, which may have changed the record, so both runs start alike.
        HojaCalculo alone = h;
        gFroudeSearches = 0;
        ASSERT_TRUE(engine::RunMethod(row.method, h, kCounted, prepared));
        EXPECT_EQ(gFroudeSearches, row.froudeSearches); // the critical depth's
        gFroudeSearches = 0;
        ASSERT_TRUE(engine::RunMethod(row.method, alone, kCounted));
        // Without Prepared, method 8 makes one search more, for the depth its checks had already
        // found.
        EXPECT_EQ(gFroudeSearches, row.froudeSearches + (row.method == 8 ? 1 : 0));
        // Using the prepared results must not change any field of the result.
        EXPECT_EQ(h, alone);
    }
}

} // namespace
} // namespace tubrix::sheet
