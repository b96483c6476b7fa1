// Where a label goes: where it belongs when that is clear, else the nearest
// clear place, keeping its gap, inside the view.

#include "print/label_placement.h"

#include <gtest/gtest.h>

namespace tubrix::print {
namespace {

const QRectF kView(0, 0, 200, 100);

TEST(LabelPlacer, StaysWhereItBelongsWhenClear)
{
    LabelPlacer placer(kView, 2);
    placer.avoidLine(QLineF(0, 50, 200, 50));
    const QRectF wanted(20, 20, 30, 10);
    EXPECT_EQ(placer.place(wanted), wanted);
    // The place is now taken: the same label again goes elsewhere, clear of
    // the first by the gap.
    const QRectF second = placer.place(wanted);
    EXPECT_NE(second, wanted);
    EXPECT_FALSE(second.adjusted(-2, -2, 2, 2).intersects(wanted));
}

TEST(LabelPlacer, MovesOffLinesCurvesAreasAndOtherLabels)
{
    struct Row {
        const char* name;
        void (*obstacle)(LabelPlacer&);
    };
    const Row rows[] = {
        {"Line", [](LabelPlacer& p) { p.avoidLine(QLineF(0, 45, 200, 45)); }},
        {"Curve",
         [](LabelPlacer& p) {
             p.avoidPolyline(QPolygonF({{0, 60}, {40, 50}, {80, 44}, {200, 40}}));
         }},
        {"Area",
         [](LabelPlacer& p) {
             QPainterPath circle;
             circle.addEllipse(QPointF(100, 45), 30, 20);
             p.avoidArea(circle);
         }},
        {"Rect", [](LabelPlacer& p) { p.avoidRect(QRectF(90, 40, 40, 10)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelPlacer placer(kView, 2);
        row.obstacle(placer);
        const QRectF wanted(85, 40, 30, 10);
        EXPECT_FALSE(placer.isClear(wanted));
        const QRectF placed = placer.place(wanted);
        EXPECT_EQ(placed.size(), wanted.size());
        EXPECT_TRUE(kView.contains(placed));
        LabelPlacer check(kView, 2);
        row.obstacle(check);
        EXPECT_TRUE(check.isClear(placed));
        // Beside the obstacle, and now taken.
        EXPECT_LT(QLineF(placed.center(), wanted.center()).length(), 60);
        EXPECT_FALSE(placer.isClear(placed));
    }
}

// A move is weighed by the label's own size: a long label slides along
// before it leaves its line, unless moves sideways are made dearer.
TEST(LabelPlacer, SidewaysCostChoosesTheDirection)
{
    for (double cost : {1.0, 3.0}) {
        LabelPlacer placer(kView, 2);
        placer.avoidRect(QRectF(110, 40, 10, 10)); // under the middle of the label
        const QRectF wanted(100, 40, 30, 10);
        const QRectF placed = placer.place(wanted, cost);
        if (cost > 1)
            EXPECT_EQ(placed.left(), wanted.left()) << "moved sideways";
        else
            EXPECT_EQ(placed.top(), wanted.top()) << "moved up or down";
    }
}

TEST(LabelPlacer, KeepsItsPlaceWhenNoneIsClear)
{
    LabelPlacer placer(kView, 2);
    placer.avoidRect(kView);
    const QRectF wanted(20, 20, 30, 10);
    EXPECT_EQ(placer.place(wanted), wanted);
    // Wider than the view: nowhere to go either.
    LabelPlacer narrow(QRectF(0, 0, 20, 20), 2);
    EXPECT_EQ(narrow.place(QRectF(0, 0, 40, 10)), QRectF(0, 0, 40, 10));
}

TEST(SegmentCrosses, EdgesAndCorners)
{
    const QRectF box(10, 10, 20, 10);
    EXPECT_TRUE(segmentCrosses(QLineF(0, 15, 40, 15), box));  // through
    EXPECT_TRUE(segmentCrosses(QLineF(15, 12, 16, 13), box)); // inside
    EXPECT_TRUE(segmentCrosses(QLineF(0, 10, 40, 10), box));  // along an edge
    EXPECT_FALSE(segmentCrosses(QLineF(0, 5, 40, 5), box));   // above
    EXPECT_FALSE(segmentCrosses(QLineF(0, 0, 9, 25), box));   // past a corner
    EXPECT_FALSE(segmentCrosses(QLineF(31, 0, 31, 40), box)); // beside
    EXPECT_TRUE(segmentCrosses(QLineF(20, 15, 20, 15), box)); // a point inside
}

} // namespace
} // namespace tubrix::print
