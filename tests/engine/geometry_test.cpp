/*
 * Checks the egg section's area, top width and wetted perimeter against a table printed to six
 * decimals, at depths on each arc and at and beyond both ends. It then checks the arc pieces of
 * the full unit section, top-width continuity at the junctions, the crown chord's rounding at the
 * height, AreaMaxima, the zero-width and overflow faults, and the clamped inverse arc functions.
 */
#include "engine/fault.h"
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tubrix::engine {
namespace {

// Values are printed to six decimals: half a unit of the last place.
constexpr double kSixDecimals = 5e-7;

// Tolerances scale with the width: area with WN squared, top width and perimeter with WN, so the
// WN = 2 row keeps the half-unit error of the unit figures.
struct DepthRow {
    std::string name;
    double WN, y;
    double A, T, Pm;
};

TEST(GeometriaOvoide, ReproducesTheSectionTable)
{
    // Above the height, area and perimeter stay at the full values with top width 0; at or below
    // the invert, all three are 0.
    const DepthRow rows[] = {
        {"InvertArc", 1.0, 0.05, 0.010219, 0.300000, 0.321751},
        {"InvertJunction", 1.0, 0.1, 0.027956, 0.400000, 0.463648},
        {"SideArcs", 1.0, 0.5, 0.284094, 0.828427, 1.374640},
        {"CrownJunction", 1.0, 1.0, 0.755833, 1.000000, 2.394151},
        {"Crown", 1.0, 1.2, 0.950364, 0.916515, 2.805668},
        {"FullAtHeight", 1.0, 1.5, 1.148533, 0.0, 3.964947},
        {"AboveCrown", 1.0, 2.0, 1.148533, 0.0, 3.964947},
        {"FullScalesWithWidthSquared", 2.0, 3.0, 1.148533 * 4, 0.0, 3.964947 * 2},
        {"EmptyAtInvert", 1.0, 0.0, 0.0, 0.0, 0.0},
        {"EmptyBelowInvert", 1.0, -0.3, 0.0, 0.0, 0.0},
    };
    for (const DepthRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SectionGeometry g = GeometriaOvoide(row.WN, row.y);
        EXPECT_NEAR(g.A, row.A, kSixDecimals * row.WN * row.WN);
        EXPECT_NEAR(g.T, row.T, kSixDecimals * row.WN);
        EXPECT_NEAR(g.Pm, row.Pm, kSixDecimals * row.WN);
    }
}

TEST(GeometriaOvoide, PiecesOfTheFullSectionAddUp)
{
    // Invert segment, side strip and crown half circle of the unit section.
    const double z1 = AlturaUnionSolera(1.0);
    EXPECT_NEAR(z1, 0.1, 1e-15);
    // The area pieces add up to the full section: 0.027956 + 0.727877 + 0.392699 = 1.148532, the
    // table's 1.148533 to rounding. The arcs 0.463648 + 1.930503 + 1.570796 give the full
    // perimeter 3.964947.
    const ArcPieces invert = GeometriaArco(1.0, 0.25, 0.25 - z1, 0.0);
    const ArcPieces sides = GeometriaArco(1.0, 1.5, 1.0 - z1, 0.0);
    const ArcPieces crown = GeometriaArco(1.0, 0.5, 0.5, 0.0);
    EXPECT_NEAR(invert.S1, 0.027956, kSixDecimals);
    EXPECT_NEAR(sides.Franja, 0.727877, kSixDecimals);
    EXPECT_NEAR(crown.Media1, 0.392699, kSixDecimals);
    EXPECT_NEAR(invert.Arco1, 0.463648, kSixDecimals);
    EXPECT_NEAR(sides.ArcoEntre, 1.930503, kSixDecimals);
    EXPECT_NEAR(crown.ArcoEntre, 1.570796, kSixDecimals);
    EXPECT_NEAR(sides.AnchoParedes, 1.0, 1e-12);
}

TEST(GeometriaOvoide, TopWidthIsContinuousAtBothJunctions)
{
    for (double WN : {0.6, 1.0, 1.4, 35.0}) {
        SCOPED_TRACE(WN);
        const double z1 = AlturaUnionSolera(WN);
        const double below = GeometriaOvoide(WN, z1).T;
        // One double above each junction the next arc takes over, and is held only to 1e-7 of WN;
        // the top width is 0.4 WN at z1 and WN at y = WN.
        const double above = GeometriaOvoide(WN, std::nextafter(z1, 10.0)).T;
        EXPECT_NEAR(below, 0.4 * WN, 1e-12 * WN);
        EXPECT_NEAR(above, 0.4 * WN, 1e-7 * WN);
        EXPECT_NEAR(GeometriaOvoide(WN, WN).T, WN, 1e-12 * WN);
        EXPECT_NEAR(GeometriaOvoide(WN, std::nextafter(WN, 10.0)).T, WN, 1e-7 * WN);
    }
}

TEST(GeometriaOvoide, TopWidthAtTheHeightFollowsTheRoundingOfTheCrownChord)
{
    // At y = HN the crown chord sits at 1.5 WN - WN from the centre; only
    // where that equals 0.5 WN in doubles is the top width exactly 0.
    EXPECT_EQ(GeometriaOvoide(1.0, AlturaOvoide(1.0)).T, 0.0);
    for (double WN : {0.6, 0.7, 1.2, 1.4}) {
        SCOPED_TRACE(WN);
        const double T = GeometriaOvoide(WN, AlturaOvoide(WN)).T;
        EXPECT_GT(T, 0.0);
        EXPECT_LT(T, 1e-7);
    }
}

TEST(GeometriaOvoide, AreaMaximaIsTheAreaAtTheHeight)
{
    for (double WN : {0.6, 1.0, 1.4, 2.5}) {
        SCOPED_TRACE(WN);
        // Equality here is exact: AreaMaxima at the height gives the same bits as the geometry at
        // 1.5 WN.
        EXPECT_EQ(AreaMaxima(WN, AlturaOvoide(WN)), GeometriaOvoide(WN, 1.5 * WN).A);
        EXPECT_NEAR(AreaMaxima(WN, AlturaOvoide(WN)), 1.148533 * WN * WN, kSixDecimals * WN * WN);
    }
    EXPECT_EQ(AlturaOvoide(1.2), 1.2 * 1.5);
}

TEST(GeometriaOvoide, ZeroWidthIsADivisionByZero)
{
    try {
        GeometriaOvoide(0.0, 0.5);
        FAIL() << "no fault";
    } catch (const EngineFault& fault) {
        EXPECT_EQ(fault.kind(), EngineFault::Kind::DivisionByZero);
    }
    EXPECT_THROW(GeometriaOvoide(1e300, 1e300), EngineFault); // overflow of the squared radii
}

// Arguments past ±1 clamp to the end values, where std::acos and std::asin would return NaN;
// inside the range they match the library to 1e-15.
TEST(ArcoFunctions, ClampOutsideTheUnitRange)
{
    EXPECT_EQ(ArcoCoseno(1.0), 0.0);
    EXPECT_EQ(ArcoCoseno(2.0), 0.0);
    EXPECT_EQ(ArcoCoseno(-1.0), kPi);
    EXPECT_EQ(ArcoSeno(1.0), kPi / 2);
    EXPECT_EQ(ArcoSeno(-3.0), -kPi / 2);
    EXPECT_EQ(ArcoSeno(0.0), 0.0);
    EXPECT_NEAR(ArcoCoseno(0.5), std::acos(0.5), 1e-15);
    EXPECT_NEAR(ArcoSeno(0.5), std::asin(0.5), 1e-15);
}

} // namespace
} // namespace tubrix::engine
