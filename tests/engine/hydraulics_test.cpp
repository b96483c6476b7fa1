/*
 * Tests the single hydraulic relations: the Froude classification with its critical band, the
 * maximum-discharge and full-section states of the unit section, and the round trip between depth
 * and filling percentage. It also checks residuals and inverses on a consistent Manning state, and
 * the fault kind each relation raises on a zero, negative or overflowing input.
 */
#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tubrix::engine {
namespace {

TEST(TipoDeFlujo, ClassifiesByFroudeNumberWithACriticalBand)
{
    struct Row {
        double F;
        std::string expected;
    };
    // |0.9999 - 1| and |1.0001 - 1| are just below the double 0.0001.
    const Row rows[] = {
        {0.5, kSubcritico},    {0.99995, kCritico},     {1.00005, kCritico}, {0.9999, kCritico},   {1.0001, kCritico},
        {0.9998, kSubcritico}, {1.0002, kSupercritico}, {1.0, kCritico},     {3.0, kSupercritico},
    };
    // 0.9999 and 1.0001 fall inside the band while 0.9998 and 1.0002 fall outside, so both edges
    // are probed from each side.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.F);
        EXPECT_EQ(TipoDeFlujo(row.F), row.expected);
    }
}

TEST(ReferenceStates, MaximumDischargeExceedsTheFullSection)
{
    const ReferenceState peak = CapacidadMaxima(1.0, 0.013, 0.001);
    // The peak depth 1.429420 is about 0.953 of the height 1.5, and its discharge about 1.063
    // times the full one (1.300434 / 1.223124).
    EXPECT_NEAR(peak.y, 1.429420, 5e-7);
    EXPECT_NEAR(peak.v, 1.156901, 5e-7);
    EXPECT_NEAR(peak.Q, 1.300434, 5e-7);

    const ReferenceState full = CapacidadSeccionLlena(1.0, 0.013, 0.001);
    // The full state is taken a relative 1e-15 below the height, where the top width is still
    // positive. Full Q is full v times the full area: 1.064945 × 1.148533 ≈ 1.223124.
    EXPECT_EQ(full.y, 1.5 - 1.5e-15);
    EXPECT_NEAR(full.v, 1.064945, 5e-7);
    EXPECT_NEAR(full.Q, 1.223124, 5e-7);
    EXPECT_GT(peak.Q, full.Q);
}

TEST(Percentages, FullDepthIsAHundredPercent)
{
    for (double WN : {0.6, 1.0, 1.3, 2.0}) {
        SCOPED_TRACE(WN);
        const double HN = AlturaOvoide(WN);
        // Converting 100 percent to a depth lands within two units of the last place of HN.
        const double y = CaladoDesdePorcentaje(100, WN);
        EXPECT_NEAR(y, HN, 2 * std::numeric_limits<double>::epsilon() * HN);
        EXPECT_NEAR(PorcentajeCalado(y, HN), 100, 4 * 1.5e-14); // a few units of the last place
    }
}

TEST(Residuals, VanishForAConsistentState)
{
    const SectionGeometry g = GeometriaOvoide(1.0, 0.8);
    const double Rh = RadioHidraulico(g.A, g.Pm);
    // The state is built from Manning at y = 0.8, so both residuals vanish and n comes back from v
    // as well as from Q.
    const double v = VelocidadManning(0.002, 0.014, Rh);
    const double Q = CaudalDesdeVelocidad(v, g.A);
    EXPECT_NEAR(ResiduoManning(0.014, v, Rh, 0.002), 0.0, 1e-18);
    EXPECT_NEAR(ResiduoContinuidad(v, g.A, Q), 0.0, 1e-15);
    EXPECT_NEAR(RugosidadManning(0.002, v, Rh), 0.014, 1e-16);
    EXPECT_NEAR(RugosidadDesdeCaudal(g.A, Q, 0.002, Rh), 0.014, 1e-16);
    EXPECT_NEAR(NumeroFroude(VelocidadDesdeFroude(0.7, 0.5), 0.5), 0.7, 1e-15);
    EXPECT_EQ(EnergiaEspecifica(v, 0.8), AlturaVelocidad(v) + 0.8);
}

TEST(ArithmeticFaults, StopTheRelationThatCausesThem)
{
    struct Row {
        std::string name;
        std::function<double()> relation;
        EngineFault::Kind kind;
    };
    // Zero slope is a division by zero but a negative one is an invalid operation, and 0/0 counts
    // as a division by zero; 1e200 squared and 1e300 squared pass the largest double.
    const Row rows[] = {
        {"ConveyanceAtZeroSlope", [] { return Transporte(1.0, 0.0); }, EngineFault::Kind::DivisionByZero},
        {"ConveyanceAtNegativeSlope", [] { return Transporte(1.0, -0.01); }, EngineFault::Kind::InvalidOperation},
        {"HydraulicDepthAtZeroTopWidth", [] { return ProfundidadHidraulica(0.0, 1.1); },
         EngineFault::Kind::DivisionByZero},
        {"FroudeAtZeroDepth", [] { return NumeroFroude(1.0, 0.0); }, EngineFault::Kind::DivisionByZero},
        {"ManningWithZeroRoughness", [] { return VelocidadManning(0.001, 0.0, 0.3); },
         EngineFault::Kind::DivisionByZero},
        {"ManningWithNegativeSlope", [] { return VelocidadManning(-0.001, 0.013, 0.3); },
         EngineFault::Kind::InvalidOperation},
        {"SlopeAtZeroRadius", [] { return PendienteManning(0.013, 1.0, 0.0); }, EngineFault::Kind::DivisionByZero},
        {"ZeroOverZero", [] { return RadioHidraulico(0.0, 0.0); }, EngineFault::Kind::DivisionByZero},
        {"OverflowingProduct", [] { return CaudalDesdeVelocidad(1e200, 1e200); }, EngineFault::Kind::Overflow},
        {"OverflowingSquare", [] { return AlturaVelocidad(1e300); }, EngineFault::Kind::Overflow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const double value = row.relation();
            // A returned value is recorded without stopping the test, so the loop goes on to the
            // next row.
            ADD_FAILURE() << "returned " << value;
        } catch (const EngineFault& fault) {
            EXPECT_EQ(fault.kind(), row.kind);
        }
    }
}

} // namespace
} // namespace tubrix::engine
