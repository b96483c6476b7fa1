/*
 * Runs the numbered calculation methods on the sheet record HojaCalculo and checks what they
 * write. Method 1 on the unit section is compared field by field with six-decimal figures, and
 * single cases of methods 2, 4, 5, 8 and 12 probe given depths, the crown and critical flow. Each
 * of the thirteen methods, handed three values from method 1's state under each friction law, must
 * reproduce that state. Every method must also give the same record with the plain counted solver
 * loops as with the default ones.
 */
#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/methods.h"
#include "reference/plain_loops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tubrix::engine {
namespace {

constexpr double kSixDecimals = 5e-7;

// The unit section has width 1, n 0.013, slope 0.001 and discharge 1; every other field keeps its
// default.
HojaCalculo unitSection()
{
    HojaCalculo h{.WN = 1.0, .n = 0.013, .i = 0.001, .Q = 1.0};
    return h;
}

TEST(Metodo1, NormalDepthOfTheUnitSection)
{
    HojaCalculo h = unitSection();
    Metodo1(h);
    EXPECT_NEAR(h.y, 1.105590, kSixDecimals);
    EXPECT_NEAR(h.v, 1.161936, kSixDecimals);
    EXPECT_NEAR(h.F, 0.395353, kSixDecimals);
    EXPECT_EQ(h.TipoFlujo, kSubcritico);
    // Energy is depth plus velocity head: 1.105590 + 1.161936² / 19.62 = 1.105590 + 0.068812 =
    // 1.174402.
    EXPECT_NEAR(h.E, 1.174402, kSixDecimals);
    EXPECT_NEAR(h.ycrit, 0.694986, kSixDecimals);
    EXPECT_NEAR(h.vcrit, 2.187392, kSixDecimals);
    EXPECT_NEAR(h.Emin, 0.938854, kSixDecimals);
    EXPECT_NEAR(h.yConj, 0.485251, kSixDecimals);
    EXPECT_NEAR(h.vConj, 3.677111, kSixDecimals);
    EXPECT_NEAR(h.yQmax, 1.429420, kSixDecimals);
    EXPECT_NEAR(h.Qmax, 1.300434, kSixDecimals);
    EXPECT_NEAR(h.Qll, 1.223124, kSixDecimals);
    EXPECT_NEAR(h.Q, 1.0, 1e-11);
    EXPECT_NEAR(h.i, 0.001, 1e-14);
    EXPECT_NEAR(h.ResManning, 0.0, 1e-17);
    EXPECT_NEAR(h.ResContinuidad, 0.0, 1e-15);
    EXPECT_EQ(h.WN, 1.0);
    EXPECT_EQ(h.HN, 1.5);
}

TEST(Metodo2, SlopeFromDischargeAndDepth)
{
    // A depth of 1.35 is 90 percent of the height 1.5; the slope found is the one at which Manning
    // carries Q = 1 at that depth.
    HojaCalculo h{.WN = 1.0, .n = 0.013, .y = 1.35, .Q = 1.0};
    Metodo2(h);
    EXPECT_NEAR(h.v, 0.930528754044206, 1e-15);
    EXPECT_NEAR(h.i, 0.000618941, 5e-10);
    EXPECT_EQ(h.F, 0.24218806474167934);
    EXPECT_NEAR(h.PorcY, 90.0, 1e-12);
}

TEST(Metodo5, DischargeFromDepthMatchesMethod1)
{
    HojaCalculo h = unitSection();
    h.Q = 0;
    // This is method 1's depth rounded to six decimals, so the discharge comes back as 1.000001
    // rather than 1.
    h.y = 1.105590;
    Metodo5(h);
    EXPECT_NEAR(h.Q, 1.000001, kSixDecimals);
    EXPECT_NEAR(h.v, 1.161936, kSixDecimals);
}

TEST(Metodo5, DepthAtTheCrownFaultsAndJustBelowCompletes)
{
    HojaCalculo h = unitSection();
    // At the height the top width is 0, and the method stops on a division by zero.
    h.y = 1.5;
    try {
        Metodo5(h);
        FAIL() << "no fault";
    } catch (const EngineFault& fault) {
        EXPECT_EQ(fault.kind(), EngineFault::Kind::DivisionByZero);
    }
    EXPECT_EQ(h.T, 0.0); // written before the fault

    HojaCalculo below = unitSection();
    // A relative 1e-15 below the height the top width is tiny but positive, so the method
    // completes.
    below.y = 1.5 * (1 - 1e-15);
    Metodo5(below);
    EXPECT_GT(below.T, 0.0);
    EXPECT_LT(below.T, 1e-6);
    EXPECT_GT(below.L, 1e5);
}

TEST(Metodo8, CriticalFroudeGivesTheCriticalDepth)
{
    HojaCalculo h = unitSection();
    // With the slope cleared and F set to 1, the depth found from Q and F is the critical depth
    // itself, and the computed slope is the critical slope.
    h.i = 0;
    h.F = 1.0;
    Metodo8(h);
    EXPECT_EQ(h.y, h.ycrit);
    EXPECT_EQ(h.TipoFlujo, kCritico);
    EXPECT_EQ(h.F, 1.0);
    EXPECT_EQ(h.Q, 1.0);
    // At critical flow the conjugate is the critical depth itself.
    EXPECT_EQ(h.yConj, h.ycrit);
    EXPECT_EQ(h.vConj, h.Q / h.A);
    EXPECT_NEAR(h.i, h.icrit, 1e-15);
}

TEST(Metodo12, FillingPercentageGivesTheDepth)
{
    HojaCalculo h = unitSection();
    h.PorcY = 50;
    Metodo12(h);
    // 50 percent of HN = 1.5 gives exactly 0.75.
    EXPECT_EQ(h.y, 0.75);
    EXPECT_EQ(h.PorcY, 50);
}

TEST(Metodo4, ADischargeThatFillsTheSectionComputesAsAFullPipe)
{
    HojaCalculo h = unitSection();
    h.v = 1.0;
    // A Q equal to the full area times v fills the section, so the depth is set a relative 1e-15
    // under the height, where the top width stays positive.
    h.Q = AreaMaxima(1.0, 1.5) * h.v;
    Metodo4(h);
    EXPECT_EQ(h.y, 1.5 - 1.5 * 1e-15);
    EXPECT_GT(h.T, 0.0);
    EXPECT_NEAR(h.PorcY, 100.0, 1e-12);
}

// Every method on the same consistent flow reproduces it: the unit section
// at the normal depth of method 1, under each friction law (a method given
// the roughness is given n, or kb under Prandtl–Colebrook).
TEST(AllMethods, ReproduceTheSameFlow)
{
    using Field = double HojaCalculo::*;
    using H = HojaCalculo;
    // Each row names a method and the fields it is given from method 1's reference state.
    struct Row {
        int method;
        std::vector<Field> given; // besides WN; &H::n stands for the law's roughness
    };
    const Row rows[] = {
        {1, {&H::n, &H::i, &H::Q}},      {2, {&H::n, &H::Q, &H::y}},      {3, {&H::i, &H::Q, &H::y}},
        {4, {&H::Q, &H::n, &H::v}},      {5, {&H::i, &H::n, &H::y}},      {6, {&H::v, &H::y, &H::i}},
        {7, {&H::v, &H::n, &H::y}},      {8, {&H::n, &H::Q, &H::F}},      {9, {&H::n, &H::v, &H::PorcY}},
        {10, {&H::Q, &H::n, &H::PorcY}}, {11, {&H::Q, &H::i, &H::PorcY}}, {12, {&H::i, &H::n, &H::PorcY}},
        {13, {&H::v, &H::i, &H::PorcY}},
    };
    for (FrictionLaw law : {FrictionLaw::Manning, FrictionLaw::Colebrook, FrictionLaw::ColebrookDwa}) {
        SCOPED_TRACE(static_cast<int>(law));
        HojaCalculo reference = unitSection();
        reference.friction = law;
        reference.kb = 0.0015;
        Metodo1(reference);
        // Under either Prandtl–Colebrook law the roughness is kb, so &H::n in a row is swapped for
        // &H::kb.
        const Field roughness = law == FrictionLaw::Manning ? &H::n : &H::kb;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.method);
            // A fresh record holds only the width and the given fields, so each method has to
            // derive all the rest.
            HojaCalculo h{.WN = reference.WN};
            h.friction = law;
            for (Field field : row.given) {
                const Field f = field == &H::n ? roughness : field;
                h.*f = reference.*f;
            }
            ASSERT_TRUE(RunMethod(row.method, h));
            EXPECT_NEAR(h.y, reference.y, 1e-9);
            EXPECT_NEAR(h.Q, reference.Q, 1e-9);
            EXPECT_NEAR(h.v, reference.v, 1e-9);
            EXPECT_NEAR(h.i, reference.i, 1e-11);
            EXPECT_NEAR(h.*roughness, reference.*roughness, 1e-11);
            EXPECT_NEAR(h.F, reference.F, 1e-9);
            EXPECT_NEAR(h.ycrit, reference.ycrit, 1e-9);
            EXPECT_NEAR(h.icrit, reference.icrit, 1e-11);
            EXPECT_NEAR(h.Qmax, reference.Qmax, 1e-9);
            EXPECT_NEAR(h.yConj, reference.yConj, 1e-7);
            EXPECT_NEAR(h.ResManning, 0.0, 1e-15);
            EXPECT_EQ(h.TipoFlujo, reference.TipoFlujo);
        }
    }
    HojaCalculo untouched;
    // Method numbers 0 and 14 lie outside 1 to 13: RunMethod returns false and leaves the record
    // equal to a default one.
    EXPECT_FALSE(RunMethod(0, untouched));
    EXPECT_FALSE(RunMethod(14, untouched));
    EXPECT_EQ(untouched, HojaCalculo{});
}

} // namespace
} // namespace tubrix::engine

namespace tubrix::engine {
namespace {

// A whole method run with the plain counted loops gives the same record, bit
// for bit, as the run the program makes; the cases include a conjugate
// search that gives up and a Froude search on its relaxed tolerance.
TEST(AllMethods, PlainLoopsGiveTheSameRecord)
{
    struct Row {
        const char* name;
        int method;
        HojaCalculo given;
    };
    // Method 12's 100 - 1e-11 percent puts the depth a hair below the height.
    const Row rows[] = {
        {"Method1Subcritical", 1, HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .Q = 1}},
        {"Method1PartnerAboveCrown", 1, HojaCalculo{.WN = 1.4, .n = 0.013, .i = 0.03, .Q = 5}},
        {"Method2", 2, HojaCalculo{.WN = 1, .n = 0.013, .y = 1.35, .Q = 1}},
        {"Method3", 3, HojaCalculo{.WN = 0.8, .i = 0.004, .y = 0.4, .Q = 0.3}},
        {"Method4", 4, HojaCalculo{.WN = 1.2, .n = 0.014, .Q = 1.1, .v = 1.6}},
        {"Method5NearCrown", 5, HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .y = 1.5 * (1 - 1e-15)}},
        {"Method6", 6, HojaCalculo{.WN = 0.6, .i = 0.02, .y = 0.2, .v = 2.5}},
        {"Method7", 7, HojaCalculo{.WN = 2, .n = 0.012, .y = 1.7, .v = 1.1}},
        {"Method8RelaxedFroude", 8, HojaCalculo{.WN = 1, .n = 0.013, .Q = 100, .F = 0.5}},
        {"Method8Supercritical", 8, HojaCalculo{.WN = 1, .n = 0.013, .Q = 1, .F = 2.2}},
        {"Method9", 9, HojaCalculo{.WN = 1, .n = 0.013, .v = 1.2, .PorcY = 35}},
        {"Method10", 10, HojaCalculo{.WN = 1.4, .n = 0.015, .Q = 2, .PorcY = 80}},
        {"Method11", 11, HojaCalculo{.WN = 0.7, .i = 0.05, .Q = 0.9, .PorcY = 60}},
        {"Method12", 12, HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .PorcY = 100 - 1e-11}},
        {"Method13", 13, HojaCalculo{.WN = 3, .i = 0.0005, .v = 0.9, .PorcY = 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HojaCalculo fast = row.given;
        HojaCalculo slow = row.given;
        ASSERT_TRUE(RunMethod(row.method, fast));
        // The same input run with plain::plainSolvers() must give a whole record equal to the run
        // with the default solvers.
        ASSERT_TRUE(RunMethod(row.method, slow, plain::plainSolvers()));
        EXPECT_EQ(fast, slow);
    }
}

} // namespace
} // namespace tubrix::engine
