#include "drawing/section_drawing.h"
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tubrix::drawing {
namespace {

TEST(SectionDrawing, OutlineFollowsTheSectionToScale)
{
    for (double WN : {0.6, 1.0, 1.4, 3.2808399}) {
        SCOPED_TRACE(WN);
        const SectionDrawing d = drawSection(WN, std::nullopt);
        double widest = 0, lowest = 1e9, highest = -1e9;
        for (const Point& p : d.outline) {
            widest = std::max(widest, p.x);
            lowest = std::min(lowest, p.z);
            highest = std::max(highest, p.z);
        }
        EXPECT_NEAR(widest, WN / 2, 1e-9 * WN); // at the crown junction
        EXPECT_EQ(lowest, 0.0);
        EXPECT_NEAR(highest, 1.5 * WN, 1e-12);
        // Every outline point lies on the wall of the section.
        for (const Point& p : d.outline)
            EXPECT_NEAR(std::abs(p.x), engine::GeometriaOvoide(WN, p.z).T / 2, 1e-12);
        EXPECT_TRUE(d.water.empty());
        EXPECT_EQ(d.marks.size(), 5u);
        EXPECT_EQ(d.marks[1].text, "HN = 1.5 WN");
    }
}

TEST(SectionDrawing, WaterUpToTheComputedDepth)
{
    const SectionDrawing d = drawSection(0.8, FlowToDraw{0.5, 0.42},
                                         [](double metres) { return std::to_string(int(metres * 1000)) + " mm"; });
    ASSERT_FALSE(d.water.empty());
    double top = 0;
    for (const Point& p : d.water)
        top = std::max(top, p.z);
    EXPECT_NEAR(top, 0.5, 1e-12);
    EXPECT_EQ(*d.critical, 0.42);
    EXPECT_EQ(d.marks[0].text, "WN = 800 mm");
    EXPECT_EQ(d.marks[1].text, "HN = 1200 mm");

    // Without a known width the drawing is a unit section with no water.
    const SectionDrawing unknown = drawSection(0, FlowToDraw{0.5, 0.4});
    EXPECT_TRUE(unknown.water.empty());
    EXPECT_EQ(unknown.WN, 1.0);
}

// Widths whose geometry overflows a double (the record keeps a width that
// the calculation refused) still give a drawing: the outline of a unit
// section, marked in multiples of WN, with no water.
TEST(SectionDrawing, WidthsTooLargeToDrawGiveTheUnitOutline)
{
    const auto mm = [](double metres) { return std::to_string(metres * 1000) + " mm"; };
    for (double WN : {1.5e308, 1e200, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(WN);
        SectionDrawing d;
        ASSERT_NO_THROW(d = drawSection(WN, FlowToDraw{0.5, 0.4}, mm));
        EXPECT_EQ(d.WN, 1.0);
        EXPECT_TRUE(d.water.empty());
        ASSERT_EQ(d.marks.size(), 5u);
        EXPECT_EQ(d.marks[0].text, "WN");
        EXPECT_EQ(d.marks[1].text, "HN = 1.5 WN");
        for (const Point& p : d.outline)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
    // A large width that the geometry does hold is drawn to its own scale.
    EXPECT_EQ(drawSection(1e100, std::nullopt, mm).WN, 1e100);
}

} // namespace
} // namespace tubrix::drawing
