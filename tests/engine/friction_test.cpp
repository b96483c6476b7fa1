// The Prandtl–Colebrook law against values worked independently (Python's
// decimal arithmetic at 40 digits, the law exactly as written), its
// inverses, the treatments of a partly filled section, and Manning through
// the same interface, unchanged to the bit.

#include "engine/fault.h"
#include "engine/friction.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tubrix::engine {
namespace {

struct LawCase {
    const char* name;
    double i, kb, nu, Rh;
    double v; // m/s, worked independently
};

// A smooth wall (kb = 0), a fully rough one (large kb, steep), one in
// between (a 600/900 egg's full section, kb 1.5 mm, 3 per mille) and warm
// water.
constexpr LawCase kLawCases[] = {
    {"SmoothWall", 0.001, 0.0, 1.31e-6, 0.25, 1.2968944305015605},
    {"FullyRough", 0.02, 0.01, 1.31e-6, 0.15, 2.2770815739648524},
    {"InBetween", 0.003, 0.0015, 1.31e-6, 0.1738, 1.3020211625457641},
    {"WarmWater", 0.0005, 0.00025, 1.004e-6, 0.4, 1.0679459738204560},
};

TEST(PrandtlColebrook, VelocityAsWorkedIndependently)
{
    for (const LawCase& c : kLawCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(VelocidadColebrook(c.i, c.kb, c.nu, c.Rh), c.v, 1e-10 * c.v); // 10 significant digits
    }
}

TEST(PrandtlColebrook, SlopeAndRoughnessInvertTheLaw)
{
    for (const LawCase& c : kLawCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PendienteColebrook(c.kb, c.v, c.nu, c.Rh), c.i, 1e-13 * c.i);
        EXPECT_NEAR(RugosidadColebrook(c.i, c.v, c.nu, c.Rh), c.kb, 1e-12);
        // The slope is found to a relative 1e-14 of the law's own inverse.
        const double v = VelocidadColebrook(c.i, c.kb, c.nu, c.Rh);
        EXPECT_NEAR(PendienteColebrook(c.kb, v, c.nu, c.Rh), c.i, 1e-14 * c.i);
    }
}

TEST(PrandtlColebrook, AboveTheSmoothWallTheRoughnessIsNegative)
{
    const double smooth = VelocidadColebrook(0.001, 0.0, 1.31e-6, 0.25);
    EXPECT_NEAR(RugosidadColebrook(0.001, smooth, 1.31e-6, 0.25), 0.0, 1e-15);
    EXPECT_LT(RugosidadColebrook(0.001, smooth * 1.01, 1.31e-6, 0.25), 0.0);
    HojaCalculo h;
    h.friction = FrictionLaw::Colebrook;
    EXPECT_THROW(Friction::of(h).store(h, -1e-6), EngineFault);
}

TEST(PrandtlColebrook, NoTurbulentFlowIsAFaultOfItsOwn)
{
    try {
        VelocidadColebrook(1e-12, 0.0015, 1.31e-6, 0.0005);
        FAIL() << "no fault";
    } catch (const EngineFault& fault) {
        EXPECT_EQ(fault.kind(), EngineFault::Kind::NoTurbulentFlow);
    }
    const Friction f = Friction::colebrook(FrictionLaw::Colebrook, 0.0015, 1.31e-6, 1.0);
    EXPECT_EQ(f.velocityOrZero(1e-12, 0.0005), 0.0);
}

TEST(PrandtlColebrook, WaterViscosityByTemperature)
{
    EXPECT_NEAR(ViscosidadAgua(10), 1.3185196085644912e-6, 1e-18);
    EXPECT_NEAR(ViscosidadAgua(20), 1.0167952791647753e-6, 1e-18);
}

// A 600/900 egg, kb = 1.5 mm, i = 1 per mille: about 0.31 m3/s full; the
// peak of Q(y) just below the crown, at about 1.06 Qll near y/HN = 0.955,
// is the maximum of the law's discharge.
TEST(PrandtlColebrook, FullSectionAndThePeakOfTheDischarge)
{
    const double WN = 0.6, i = 0.001;
    for (FrictionLaw law : {FrictionLaw::Colebrook, FrictionLaw::ColebrookDwa}) {
        SCOPED_TRACE(static_cast<int>(law));
        const Friction f = Friction::colebrook(law, 0.0015, 1.31e-6, WN);
        const ReferenceState full = f.full(WN, i);
        const ReferenceState peak = f.maximum(WN, i);
        EXPECT_NEAR(full.Q, 0.31, 0.005);
        EXPECT_NEAR(peak.Q / full.Q, 1.06, 0.005);
        EXPECT_NEAR(peak.y / (1.5 * WN), 0.955, 0.003);
        auto dischargeAt = [&](double y) {
            const SectionGeometry g = GeometriaOvoide(WN, y);
            return f.velocity(i, RadioHidraulico(g.A, g.Pm)) * g.A;
        };
        EXPECT_NEAR(dischargeAt(peak.y), peak.Q, 1e-15);
        for (double step : {1e-3, 1e-5})
            for (double y : {peak.y - step * WN, peak.y + step * WN})
                EXPECT_LT(dischargeAt(y), peak.Q) << y;
    }
}

// Under the DWA treatment a depth's velocity is the full section's scaled
// by (Rh / Rh full)^0.625, and it inverts the same way.
TEST(PrandtlColebrook, DwaScalesTheFullSectionVelocity)
{
    const double WN = 1.0, i = 0.002, kb = 0.001, nu = 1.31e-6;
    const Friction dwa = Friction::colebrook(FrictionLaw::ColebrookDwa, kb, nu, WN);
    const SectionGeometry full = GeometriaOvoide(WN, 1.5 * WN - 1.5e-15 * WN);
    const double RhFull = full.A / full.Pm;
    for (double Rh : {0.05, 0.2, RhFull}) {
        SCOPED_TRACE(Rh);
        const double v = dwa.velocity(i, Rh);
        EXPECT_NEAR(v, VelocidadColebrook(i, kb, nu, RhFull) * std::pow(Rh / RhFull, 0.625), 1e-14);
        EXPECT_NEAR(dwa.slope(v, Rh), i, 1e-14 * i);
        EXPECT_NEAR(dwa.roughness(i, v, Rh), kb, 1e-13);
    }
}

// Manning through the friction interface calls the same relations.
TEST(Friction, ManningIsUnchangedToTheBit)
{
    const Friction f = Friction::manning(0.013);
    for (double Rh : {0.01, 0.29, 1.3}) {
        EXPECT_EQ(f.velocity(0.001, Rh), VelocidadManning(0.001, 0.013, Rh));
        EXPECT_EQ(f.slope(1.2, Rh), PendienteManning(0.013, 1.2, Rh));
        EXPECT_EQ(f.roughness(0.001, 1.2, Rh), RugosidadManning(0.001, 1.2, Rh));
        EXPECT_EQ(f.roughnessFromDischarge(0.5, 0.6, 0.001, Rh), RugosidadDesdeCaudal(0.5, 0.6, 0.001, Rh));
        EXPECT_EQ(f.residual(1.2, Rh, 0.001), ResiduoManning(0.013, 1.2, Rh, 0.001));
    }
    const ReferenceState peak = f.maximum(1.2, 0.004), full = f.full(1.2, 0.004);
    const ReferenceState manningPeak = CapacidadMaxima(1.2, 0.013, 0.004);
    const ReferenceState manningFull = CapacidadSeccionLlena(1.2, 0.013, 0.004);
    EXPECT_EQ(peak.y, manningPeak.y);
    EXPECT_EQ(peak.Q, manningPeak.Q);
    EXPECT_EQ(full.Q, manningFull.Q);
    EXPECT_EQ(full.v, manningFull.v);
}

} // namespace
} // namespace tubrix::engine
