#include "engine/geometry.h"
#include "engine/hydraulic_elements.h"
#include "engine/solvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tubrix::engine {
namespace {

// The dimensionless curves do not depend on the width, roughness or slope:
// the figures below hold for any of them.
TEST(HydraulicElements, KnownFiguresOfTheStandardEgg)
{
    for (double WN : {0.6, 1.0, 2.4}) {
        SCOPED_TRACE(WN);
        const FullSection full = SeccionLlena(WN, 0.013, 0.002);
        const std::vector<ElementRow> rows = TablaElementos(full, 100001);
        const auto peakQ = std::max_element(
            rows.begin(), rows.end(), [](const ElementRow& a, const ElementRow& b) { return a.QRatio < b.QRatio; });
        const auto peakV = std::max_element(
            rows.begin(), rows.end(), [](const ElementRow& a, const ElementRow& b) { return a.vRatio < b.vRatio; });
        EXPECT_NEAR(peakQ->QRatio, 1.063, 0.0005);
        EXPECT_NEAR(peakQ->yRatio, 0.953, 0.0005);
        EXPECT_NEAR(peakV->vRatio, 1.116, 0.0005);
        EXPECT_NEAR(peakV->yRatio, 0.854, 0.0005);
        // The depth of maximum discharge the sheet uses is that peak.
        EXPECT_NEAR(CapacidadMaxima(WN, 0.013, 0.002).y / full.HN, peakQ->yRatio, 1e-4);
        // Below the peak, Q reaches Qll first near 0.861 of the height.
        const auto reachesFull =
            std::find_if(rows.begin(), rows.end(), [](const ElementRow& r) { return r.QRatio >= 1; });
        EXPECT_NEAR(reachesFull->yRatio, 0.861, 0.0005);
        // Both ends.
        EXPECT_EQ(rows.front().Q, 0.0);
        EXPECT_EQ(rows.front().F, 0.0);
        EXPECT_EQ(rows.back().yRatio, 1.0);
        EXPECT_EQ(rows.back().QRatio, 1.0);
        EXPECT_EQ(rows.back().ARatio, 1.0);
        EXPECT_EQ(rows.back().RhRatio, 1.0);
        for (const ElementRow& r : rows)
            ASSERT_TRUE(std::isfinite(r.F) && std::isfinite(r.E) && std::isfinite(r.QRatio));
    }
}

TEST(HydraulicElements, EvenRowsAndClampedDepths)
{
    const FullSection full = SeccionLlena(1.2, 0.015, 0.01);
    const std::vector<ElementRow> rows = TablaElementos(full, 5);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_DOUBLE_EQ(rows[2].yRatio, 0.5);
    EXPECT_DOUBLE_EQ(rows[2].y, 0.9);
    EXPECT_EQ(ElementosHidraulicos(full, -1).Q, 0.0);
    EXPECT_EQ(ElementosHidraulicos(full, 99).QRatio, 1.0);
    // A row agrees with the sheet's own relations at its depth.
    const SectionGeometry g = GeometriaOvoide(1.2, rows[2].y);
    EXPECT_EQ(rows[2].A, g.A);
    EXPECT_EQ(rows[2].Q, VelocidadManning(0.01, 0.015, g.A / g.Pm) * g.A);
}

// Between Qll and Qmax a discharge is carried at two depths, one on each
// side of y(Qmax); they meet at Qmax; outside that range there is one.
TEST(UpperNormalDepth, TwoRootsBetweenFullAndMaximumCapacity)
{
    const double WN = 1.0, n = 0.013, i = 0.001;
    const ReferenceState full = CapacidadSeccionLlena(WN, n, i);
    const ReferenceState peak = CapacidadMaxima(WN, n, i);
    ASSERT_GT(peak.Q, full.Q);
    for (double fraction : {0.001, 0.25, 0.5, 0.9, 0.999}) {
        SCOPED_TRACE(fraction);
        const double Q = full.Q + fraction * (peak.Q - full.Q);
        const std::optional<NormalDepthResult> upper = CaladoNormalSuperior(WN, n, i, Q);
        ASSERT_TRUE(upper.has_value());
        const NormalDepthResult lower = CaladoNormal(WN, n, i, Q);
        EXPECT_LT(lower.y, peak.y);
        EXPECT_GT(upper->y, peak.y);
        EXPECT_LT(upper->y, full.y);
        EXPECT_NEAR(upper->Q, Q, 1e-11);
        EXPECT_NEAR(lower.Q, Q, 1e-11);
        EXPECT_LT(upper->evaluations, 200);
    }
    // Closer to Qmax the two depths close in on y(Qmax).
    const double nearPeak = peak.Q - 1e-9 * peak.Q;
    EXPECT_NEAR(CaladoNormalSuperior(WN, n, i, nearPeak)->y, peak.y, 1e-3);
    const std::optional<NormalDepthResult> atPeak = CaladoNormalSuperior(WN, n, i, peak.Q);
    ASSERT_TRUE(atPeak.has_value());
    EXPECT_EQ(atPeak->y, peak.y);
    for (double Q : {0.5 * full.Q, full.Q, std::nextafter(peak.Q, 10.0), 2 * peak.Q, 0.0})
        EXPECT_FALSE(CaladoNormalSuperior(WN, n, i, Q).has_value()) << Q;
}

} // namespace
} // namespace tubrix::engine
