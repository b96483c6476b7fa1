// The drawings of the calculation sheet as the page lays them out: every
// label inside its drawing, clear of the lines, curves, points, outline and
// legend, and of the other labels, for the flows a reviewer sent back.

#include "sheet_fixture.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tubrix::print {
namespace {

// Least room between a label and anything else, in points; the placement
// keeps 2.
constexpr double kRoom = 1.5;

// Whether the segment passes within the rectangle, found by walking it
// (independently of the placement's own clipping).
bool crosses(const QLineF& line, const QRectF& rect)
{
    const int steps = std::max(8, static_cast<int>(line.length() * 4));
    for (int k = 0; k <= steps; ++k)
        if (rect.contains(line.pointAt(static_cast<double>(k) / steps)))
            return true;
    return false;
}

QRectF grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

struct Case {
    const char* name;
    SheetFixture::Given given;
    Paper paper = Paper::A4;
    bool secondDepth = false; // a discharge that also flows at y2
};

const std::array<short, units::kMagnitudeCount> kUsUnits = {4, 3, 5, 4, 2, 3, 2}; // cfs, ft/s, in, ft, %, ft²

const Case kCases[] = {
    {"TypicalFilling", {1, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 1}}}},
    {"NearTheCrown", {1, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 1.3}}}, Paper::A4, true},
    {"SecondDepthInEnglishOnLetter",
     {1,
      {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 1.25}},
      units::UnidadesActuales::kInitial,
      sheet::Language::English},
     Paper::Letter,
     true},
    {"UsUnits", {1, {{"WN", 39.37007874}, {"n", 0.013}, {"i", 0.1}, {"Q", 35.3147}}, kUsUnits}},
    {"UsUnitsNearTheCrown",
     {1, {{"WN", 39.37007874}, {"n", 0.013}, {"i", 0.1}, {"Q", 45.9}}, kUsUnits},
     Paper::A4,
     true},
    {"Shallow", {1, {{"WN", 1400}, {"n", 0.013}, {"i", 2}, {"Q", 0.02}}}},
    {"DecimalComma",
     {5,
      {{"WN", 600}, {"n", 0.015}, {"i", 0.5}, {"y", 0.45}},
      units::UnidadesActuales::kInitial,
      sheet::Language::Spanish,
      ","}},
};

TEST(SheetFigures, LabelsStandClearOfEverythingDrawn)
{
    ensurePrintingApplication();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const SheetFixture sheet(c.given);
        ASSERT_EQ(sheet.result.outcome, sheet::Outcome::Calculated) << sheet.result.status;
        ASSERT_EQ(sheet.result.secondDepth.has_value(), c.secondDepth);
        const std::optional<SheetFigures> figures = sheetFigures(sheet.source(), c.paper);
        ASSERT_TRUE(figures.has_value());

        // The section: inside its box, off the outline, clear of every line
        // and of one another.
        const SectionScene& section = figures->section;
        ASSERT_GE(section.labels.size(), 7u); // five marks, y, y crit
        for (size_t k = 0; k < section.labels.size(); ++k) {
            const SectionScene::Label& label = section.labels[k];
            SCOPED_TRACE("section label " + label.text.toStdString());
            EXPECT_TRUE(QRectF(QPointF(0, 0), figures->sectionSize).contains(label.rect));
            EXPECT_FALSE(section.outline.intersects(grown(label.rect, kRoom)));
            for (const SectionScene::Line& line : section.lines)
                EXPECT_FALSE(crosses(line.line, grown(label.rect, kRoom)));
            for (size_t j = k + 1; j < section.labels.size(); ++j)
                EXPECT_FALSE(grown(label.rect, kRoom).intersects(section.labels[j].rect))
                    << section.labels[j].text.toStdString();
        }

        // The chart: the depths' labels inside the plot, clear of its frame,
        // the curves, the depth lines, the points, the legend and one
        // another; no depth drawn on the frame.
        const ChartScene& chart = figures->chartScene;
        const QRectF plot = chart.frame.plot;
        ASSERT_EQ(chart.labels.size(), c.secondDepth ? 3u : 2u);
        for (const ChartScene::DepthLine& depth : chart.depths) {
            EXPECT_GT(depth.line.y1() - plot.top(), 3);
            EXPECT_GT(plot.bottom() - depth.line.y1(), 3);
        }
        for (const ChartScene::LegendEntry& entry : chart.legend) {
            EXPECT_FALSE(plot.intersects(entry.rect)) << entry.text.toStdString();
            EXPECT_TRUE(chart.area.contains(entry.rect)) << entry.text.toStdString();
        }
        for (size_t k = 0; k < chart.labels.size(); ++k) {
            const ChartScene::Label& label = chart.labels[k];
            SCOPED_TRACE("chart label " + label.text.toStdString());
            const QRectF room = grown(label.rect, kRoom);
            EXPECT_TRUE(plot.contains(room));
            for (const QPolygonF& curve : chart.curves)
                for (qsizetype p = 0; p + 1 < curve.size(); ++p)
                    ASSERT_FALSE(crosses(QLineF(curve[p], curve[p + 1]), room)) << "curve point " << p;
            for (const ChartScene::DepthLine& depth : chart.depths)
                EXPECT_FALSE(crosses(depth.line, room));
            for (const ChartScene::Dot& dot : chart.dots)
                EXPECT_FALSE(room.intersects(grown(QRectF(dot.at, QSizeF(0, 0)), chart.dotRadius)));
            for (const ChartScene::LegendEntry& entry : chart.legend)
                EXPECT_FALSE(room.intersects(entry.rect));
            for (size_t j = k + 1; j < chart.labels.size(); ++j)
                EXPECT_FALSE(room.intersects(chart.labels[j].rect)) << chart.labels[j].text.toStdString();
        }
    }
}

// Where two depths lie close (y and y2 near the crown), the upper one's
// label stands above the lower one's, in the section and in the chart.
TEST(SheetFigures, CloseDepthsKeepTheirOrder)
{
    ensurePrintingApplication();
    const SheetFixture sheet({1, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 1.3}}});
    ASSERT_TRUE(sheet.result.secondDepth.has_value());
    ASSERT_GT(*sheet.result.secondDepth, sheet.record.y); // y2 is the upper depth
    const std::optional<SheetFigures> figures = sheetFigures(sheet.source(), Paper::A4);
    ASSERT_TRUE(figures.has_value());
    auto top = [](const auto& labels, const QString& start) {
        for (const auto& label : labels)
            if (label.text == start || label.text.startsWith(start + " ="))
                return label.rect.top();
        ADD_FAILURE() << "no label " << start.toStdString();
        return 0.0;
    };
    EXPECT_LT(top(figures->section.labels, "y2"), top(figures->section.labels, "y"));
    EXPECT_LT(top(figures->chartScene.labels, "y2"), top(figures->chartScene.labels, "y"));
}

TEST(SheetFigures, NoneWithoutACalculation)
{
    ensurePrintingApplication();
    const SheetFixture refused({1, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 5}}});
    ASSERT_NE(refused.result.outcome, sheet::Outcome::Calculated);
    EXPECT_FALSE(sheetFigures(refused.source(), Paper::A4).has_value());
    EXPECT_FALSE(calculationSheetPdf(refused.source(), Paper::A4).has_value());
}

} // namespace
} // namespace tubrix::print
