/*
 * Checks the engine's depth searches against worked values of the unit section and against the
 * reference's plain counted loops. For the shortcut searches, depth, convergence and iteration
 * count must match the plain loops bit for bit, while the evaluations stay far fewer. Most tests
 * follow one chain in order: CaladoNormal gives a converged depth and its discharge,
 * GeometriaOvoide gives the area at that depth, EnergiaEspecifica the energy, and these feed the
 * critical and conjugate searches. Edge cases are a target at or above the peak discharge, very
 * large sections, an area at the crown, and discharges too big for the section, which end
 * unconverged or raise an EngineFault.
 */
#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"
#include "reference/plain_loops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tubrix::engine {
namespace {

// Half a unit in the sixth decimal, so a result within it rounds to the six decimals of the worked
// value.
constexpr double kSixDecimals = 5e-7;

TEST(CaladoNormal, MaximumDischargeStopsAtTheFirstTrial)
{
    const ReferenceState peak = CapacidadMaxima(1.0, 0.013, 0.001);
    // The target is the peak discharge itself, so the first trial already meets the tolerance; the
    // depth is compared exactly with the depth of the maximum, 1.42942.
    const NormalDepthResult r = CaladoNormal(1.0, 0.013, 0.001, peak.Q);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.evaluations, 1);
    EXPECT_EQ(r.y, 1.42942);
}

TEST(CaladoNormal, ReturnsTheLowerOfTwoDepthsAboveTheFullDischarge)
{
    const double full = CapacidadSeccionLlena(1.0, 0.013, 0.001).Q;
    const double peak = CapacidadMaxima(1.0, 0.013, 0.001).Q;
    // Halfway between the full-section and peak discharges, two depths carry the same Q; the
    // search must return the one below the depth of the peak, which here still lies above 1.0.
    const NormalDepthResult r = CaladoNormal(1.0, 0.013, 0.001, (full + peak) / 2);
    EXPECT_TRUE(r.converged);
    EXPECT_LT(r.y, 1.42942);
    EXPECT_GT(r.y, 1.0);
    EXPECT_NEAR(r.Q, (full + peak) / 2, 1e-11);
}

TEST(CaladoNormal, UnitSectionExample)
{
    // Q = 1 m3/s in the unit section at i = 0.001; the worked normal depth is 1.105590, and r.Q
    // must be within 1e-11 of the target.
    const NormalDepthResult r = CaladoNormal(1.0, 0.013, 0.001, 1.0);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.y, 1.105590, kSixDecimals);
    EXPECT_NEAR(r.Q, 1.0, 1e-11);
    EXPECT_NE(r.Q, 1.0); // rewritten with the discharge at the depth found
}

TEST(CaladoNormal, LargeSectionsEndWithinTheRoundingOfTheDischarge)
{
    // Discharges of thousands of m3/s cannot get within 1e-11 of the
    // target at the resolution of the depth: the search must still end.
    for (double WN : {50.0, 400.0, 3000.0}) {
        SCOPED_TRACE(WN);
        // Seventy per cent of each section's peak; the check is relative, 1e-12 of the target,
        // because the absolute 1e-11 is out of reach at these sizes.
        const double target = 0.7 * CapacidadMaxima(WN, 0.013, 0.001).Q;
        const NormalDepthResult r = CaladoNormal(WN, 0.013, 0.001, target);
        EXPECT_TRUE(r.converged);
        EXPECT_NEAR(r.Q, target, 1e-12 * target);
        // The cap on evaluations shows that the search stops rather than iterating on rounding.
        EXPECT_LT(r.evaluations, 3000);
    }
}

TEST(CaladoNormal, ADischargeAboveTheMaximumDoesNotConverge)
{
    const double peak = CapacidadMaxima(1.0, 0.013, 0.001).Q;
    // One per cent above the peak, no depth carries the target, so the result must report no
    // convergence.
    const NormalDepthResult r = CaladoNormal(1.0, 0.013, 0.001, peak * 1.01);
    EXPECT_FALSE(r.converged);
}

TEST(CaladoDesdeArea, FullAreaStopsAboveTheCrownAtTheSecondTrial)
{
    // The largest area is AreaMaxima at the height given by AlturaOvoide; the search must stop on
    // its second evaluation at 2.14413 m.
    const double Amax = AreaMaxima(1.0, AlturaOvoide(1.0));
    const SolverResult r = CaladoDesdeArea(Amax, 1.0);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.evaluations, 2);
    EXPECT_NEAR(r.y, 2.14413, 1e-12);
}

TEST(CaladoDesdeArea, FindsTheDepthOfAnArea)
{
    for (double WN : {0.6, 1.0, 2.0, 800.0}) {
        for (double y : {0.01, 0.3, 0.9, 1.3}) {
            SCOPED_TRACE(testing::Message() << WN << " " << y);
            // Each target is the area at a known depth, from 1 % to 130 % of WN, up to an 800 m
            // section; the depth found must match within a millionth of WN.
            const double target = GeometriaOvoide(WN, y * WN).A;
            const SolverResult r = CaladoDesdeArea(target, WN);
            EXPECT_TRUE(r.converged);
            EXPECT_NEAR(r.y, y * WN, 1e-6 * WN);
        }
    }
}

// One worked case: the slope, the normal depth, its specific energy, and the conjugate depth and
// velocity.
struct CriticalExample {
    std::string name;
    double i;
    double yNormal, E, yConj, vConj;
};

TEST(EstadoCriticoAndConjugate, UnitSectionExamples)
{
    // The critical state of Q = 1 in the unit section: depth, velocity, slope and least specific
    // energy, all worked by hand.
    const CriticalState c = EstadoCritico(1.0, 0.013, 1.0);
    EXPECT_NEAR(c.ycrit, 0.694986, kSixDecimals);
    EXPECT_NEAR(c.vcrit, 2.187392, kSixDecimals);
    EXPECT_NEAR(c.icrit, 4.95241e-3, 5e-9);
    EXPECT_NEAR(c.Emin, 0.938854, kSixDecimals);

    const CriticalExample rows[] = {
        {"SubcriticalSearchesBelowTheCriticalDepth", 0.001, 1.105590, 1.174402, 0.485251, 3.677111},
        {"SupercriticalSearchesAboveTheCriticalDepth", 0.02, 0.480264, 0.0, 1.124558, 1.137539},
    };
    for (const CriticalExample& row : rows) {
        SCOPED_TRACE(row.name);
        const NormalDepthResult normal = CaladoNormal(1.0, 0.013, row.i, 1.0);
        EXPECT_NEAR(normal.y, row.yNormal, kSixDecimals);
        const double A = GeometriaOvoide(1.0, normal.y).A;
        const double E = EnergiaEspecifica(normal.Q / A, normal.y);
        // The supercritical row gives E as 0, which skips the energy check for that row only.
        if (row.E != 0.0) {
            EXPECT_NEAR(E, row.E, kSixDecimals);
        }
        // The conjugate lies on the other side of the critical depth, 0.695: below it for the
        // subcritical row (0.485) and above it for the supercritical row (1.125).
        const ConjugateResult conj = CaladoConjugado(normal.y, c.ycrit, 1.0, E, normal.Q);
        EXPECT_TRUE(conj.found);
        EXPECT_NEAR(conj.yConj, row.yConj, kSixDecimals);
        EXPECT_NEAR(conj.vConj, row.vConj, kSixDecimals);
    }
}

TEST(CaladoConjugado, GivesUpWhenThePartnerWouldLieAboveTheCrown)
{
    const NormalDepthResult normal = CaladoNormal(1.4, 0.013, 0.03, 5.0);
    EXPECT_NEAR(normal.y, 0.879150, kSixDecimals);
    const SectionGeometry g = GeometriaOvoide(1.4, normal.y);
    const double v = normal.Q / g.A;
    // The hydraulic depth is A/T; a Froude number of 2.64 and an energy of 3.0 m make strongly
    // supercritical flow in a 1.4 m section.
    EXPECT_NEAR(NumeroFroude(v, g.A / g.T), 2.636158, kSixDecimals);
    const double E = EnergiaEspecifica(v, normal.y);
    EXPECT_NEAR(E, 3.001259, kSixDecimals);
    const CriticalState c = EstadoCritico(1.4, 0.013, 5.0);

    const ConjugateResult r = CaladoConjugado(normal.y, c.ycrit, 1.4, E, normal.Q);
    EXPECT_FALSE(r.found);
    // A failed search reports zero depth and zero velocity, not its last trial.
    EXPECT_EQ(r.yConj, 0.0);
    EXPECT_EQ(r.vConj, 0.0);
    // Giving up comes after the fixed count kConjugateGiveUpAfter, yet fewer than 200 evaluations
    // are spent reaching it.
    EXPECT_EQ(r.iterations, kConjugateGiveUpAfter);
    EXPECT_LT(r.evaluations, 200);
}

TEST(CaladoConjugado, TheCriticalDepthIsItsOwnConjugate)
{
    // The plain search gives up at the critical depth: rounding keeps the
    // energy of every trial above the minimum by more than 1e-14.
    const CriticalState c = EstadoCritico(1.0, 0.013, 1.0);
    // Starting at the critical depth with the least energy, the search must return the start
    // itself, with velocity Q/A.
    const ConjugateResult r = CaladoConjugado(c.ycrit, c.ycrit, 1.0, c.Emin, 1.0);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.yConj, c.ycrit);
    EXPECT_EQ(r.vConj, 1.0 / GeometriaOvoide(1.0, c.ycrit).A);
    // The plain loop gives 0 here, so the two searches differ on this single input.
    const ConjugateResult plainResult = plain::CaladoConjugado(c.ycrit, c.ycrit, 1.0, c.Emin, 1.0);
    EXPECT_EQ(plainResult.yConj, 0.0);
}

// The shortcut at the fixed point must give exactly what the counted loops
// give, on converging and on non-converging searches alike.
TEST(FixedPointShortcut, MatchesThePlainLoopsBitForBit)
{
    struct Row {
        std::string name;
        double WN, n, i, Q;
    };
    // The rows cover sub- and supercritical slopes, tiny and nearly full flows, a steep large
    // section and a 40 m section carrying 3000 m3/s.
    const Row rows[] = {
        {"UnitSubcritical", 1.0, 0.013, 0.001, 1.0},
        {"UnitSupercritical", 1.0, 0.013, 0.02, 1.0},
        {"PartnerAboveCrown", 1.4, 0.013, 0.03, 5.0},
        {"SmallFlow", 0.6, 0.015, 0.005, 0.002},
        {"TinyFlow", 1.0, 0.013, 0.001, 1e-7},
        {"NearlyFull", 1.2, 0.012, 0.004, 0.97 * CapacidadMaxima(1.2, 0.012, 0.004).Q},
        {"SteepLarge", 2.0, 0.011, 0.08, 30.0},
        {"WideRiver", 40.0, 0.02, 0.0005, 3000.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NormalDepthResult normal = CaladoNormal(row.WN, row.n, row.i, row.Q);
        ASSERT_TRUE(normal.converged);
        // F = 1 gives the critical depth, and 0.3 and 2.5 give a deeper and a shallower depth.
        for (double F : {1.0, 0.3, 2.5}) {
            const SolverResult fast = CaladoDesdeFroude(row.WN, normal.Q, F);
            const SolverResult slow = plain::CaladoDesdeFroude(row.WN, normal.Q, F);
            EXPECT_EQ(fast.converged, slow.converged);
            EXPECT_EQ(fast.y, slow.y);
            EXPECT_EQ(fast.iterations, slow.iterations);
        }
        const double A = GeometriaOvoide(row.WN, normal.y).A;
        const double E = EnergiaEspecifica(normal.Q / A, normal.y);
        // The critical depth comes from CaladoDesdeFroude at F = 1, so both conjugate searches
        // start from the very same value.
        const double ycrit = CaladoDesdeFroude(row.WN, normal.Q, 1.0).y;
        const ConjugateResult fast = CaladoConjugado(normal.y, ycrit, row.WN, E, normal.Q);
        const ConjugateResult slow = plain::CaladoConjugado(normal.y, ycrit, row.WN, E, normal.Q);
        EXPECT_EQ(fast.yConj, slow.yConj);
        EXPECT_EQ(fast.vConj, slow.vConj);
        EXPECT_EQ(fast.iterations, slow.iterations);
    }
}

TEST(CaladoDesdeFroude, RelaxedToleranceAfterFiftyThousandTrials)
{
    // A large discharge in a small section: the critical depth lies so close
    // to the crown that the residual cannot fall below 1e-10 m3/s.
    const SolverResult fast = CaladoDesdeFroude(1.0, 100.0, 1.0);
    const SolverResult slow = plain::CaladoDesdeFroude(1.0, 100.0, 1.0);
    EXPECT_TRUE(fast.converged);
    EXPECT_EQ(fast.iterations, kFroudeRelaxAfter);
    EXPECT_LT(fast.evaluations, 200);
    EXPECT_EQ(fast.y, slow.y);
    EXPECT_EQ(slow.iterations, kFroudeRelaxAfter);
}

TEST(CaladoDesdeFroude, AResidualThatStaysAboveOneDoesNotConverge)
{
    // Ten million m3/s through a 1.2 m section: at the last depth below the
    // crown the residual is still huge; the plain loop would never end.
    const SolverResult fast = CaladoDesdeFroude(1.2, 1e7, 1.0);
    EXPECT_FALSE(fast.converged);
    EXPECT_LT(fast.evaluations, 200);
    try {
        // EstadoCritico turns the unconverged search into an EngineFault of kind NoConvergence.
        EstadoCritico(1.2, 0.013, 1e7);
        FAIL() << "no fault";
    } catch (const EngineFault& fault) {
        EXPECT_EQ(fault.kind(), EngineFault::Kind::NoConvergence);
    }
    // Where the top width at the crown is exactly 0 the search reaches the
    // crown and faults on the hydraulic depth instead.
    EXPECT_THROW(CaladoDesdeFroude(1.0, 1e7, 1.0), EngineFault);
}

} // namespace
} // namespace tubrix::engine
