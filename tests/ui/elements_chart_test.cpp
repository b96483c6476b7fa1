/*
 * Tests the hydraulic-elements chart that MainWindowModel builds from the session. The fixture
 * creates a session, a fake platform with a chosen decimal separator, and an activated model.
 * Tests type into numbered boxes and calculate, then read the chart's curves, marks, caption,
 * readout and table. A derived fixture repeats the setup with a comma as the decimal mark to check
 * that every text follows it.
 */
#include "fake_platform.h"
#include "ui/main_window_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tubrix::ui {
namespace {

class Chart : public testing::Test {
  protected:
    // Members are built in declaration order, so session and platform exist before model receives
    // them; reordering the fields would pass the model unbuilt objects.
    explicit Chart(std::string separator = ".") : platform(std::move(separator)), model(session, platform)
    {
        model.activate();
    }

    // Boxes 1, 3, 4 and 5 take WN, i, n and the discharge, as the caption in the first test reads
    // them back. An ASSERT here returns only from this helper, so a failed calculation is reported
    // but the test body keeps running.
    void calculateMethod1(const char* discharge)
    {
        model.chooseMethod(1);
        model.editBox(1, "1000");
        model.editBox(3, "0.1");
        model.editBox(4, "0.013");
        model.editBox(5, discharge);
        model.calculate();
        ASSERT_EQ(model.status(), "Cálculo realizado");
    }

    // Returns the first mark of that kind, or null. The pointer points into the chart's own list,
    // so it is valid only while that chart object lives.
    const drawing::ChartMark* mark(const drawing::ElementsChart& chart, drawing::ChartMark::Kind kind)
    {
        const auto found = std::find_if(chart.marks().begin(), chart.marks().end(),
                                        [kind](const drawing::ChartMark& m) { return m.kind == kind; });
        return found == chart.marks().end() ? nullptr : &*found;
    }

    Session session;
    FakePlatform platform;
    MainWindowModel model;
};

class ChartWithComma : public Chart {
  protected:
    ChartWithComma() : Chart(",") {}
};

TEST_F(Chart, FourCurvesFromTheInvertToTheCrownWithThePeaksMarked)
{
    calculateMethod1("1");
    const drawing::ElementsChart chart = model.elementsChart();
    ASSERT_TRUE(chart.valid()) << chart.status();
    // Each curve runs from the invert (both ratios 0) to the crown (both ratios 1), sampled at no
    // more than 1010 points.
    ASSERT_EQ(chart.curves().size(), 4u);
    for (const drawing::ChartCurve& curve : chart.curves()) {
        SCOPED_TRACE(curve.name);
        EXPECT_EQ(curve.points.front().yRatio, 0.0);
        EXPECT_EQ(curve.points.front().ratio, 0.0);
        EXPECT_EQ(curve.points.back().yRatio, 1.0);
        EXPECT_EQ(curve.points.back().ratio, 1.0);
        EXPECT_LE(curve.points.size(), 1010u);
    }
    EXPECT_EQ(chart.maxRatio(), 1.2);
    EXPECT_EQ(mark(chart, drawing::ChartMark::Kind::PeakDischarge)->text, "Q/Qll máx = 1.063 (y/HN = 0.953)");
    EXPECT_EQ(mark(chart, drawing::ChartMark::Kind::PeakVelocity)->text, "v/vll máx = 1.116 (y/HN = 0.854)");

    // The operating point of the calculation, on the Q/Qll curve, and its
    // critical depth; below Qll there is no other depth.
    const drawing::ChartMark* operating = mark(chart, drawing::ChartMark::Kind::Operating);
    ASSERT_NE(operating, nullptr);
    // The operating depth of 1.1056 m over a section height of 1.5 m gives y/HN ≈ 0.737.
    EXPECT_NEAR(operating->at.yRatio, 1.1055895019 / 1.5, 1e-9);
    EXPECT_EQ(operating->text, "y = 1.1056 m");
    EXPECT_NE(mark(chart, drawing::ChartMark::Kind::Critical), nullptr);
    // Q = 1 is below Qll (1.223), so only one depth carries it and no second-depth mark is drawn.
    EXPECT_EQ(mark(chart, drawing::ChartMark::Kind::OtherDepth), nullptr);
    // What an exported picture says it shows: the discharge as given, not
    // the 0.99999999999681 method 1 wrote back.
    EXPECT_EQ(chart.caption(), "Ovoide WN = 1000 mm, n = 0.013, i = 0.1 %, Q = 1 m³/s");
}

TEST_F(ChartWithComma, BothNormalDepthsInTheUsersLanguageAndDecimalMark)
{
    // Language choice 2 turns chart titles, marks and captions into English, while the model's
    // status stays in Spanish.
    model.chooseLanguage(2);
    model.chooseMethod(1);
    model.editBox(1, "1000");
    model.editBox(3, "0,1");
    model.editBox(4, "0,013");
    model.editBox(5, "1,25"); // between Qll (1.223) and Qmax (1.300)
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    const drawing::ElementsChart chart = model.elementsChart();
    const drawing::ChartMark* operating = mark(chart, drawing::ChartMark::Kind::Operating);
    const drawing::ChartMark* other = mark(chart, drawing::ChartMark::Kind::OtherDepth);
    ASSERT_NE(operating, nullptr);
    ASSERT_NE(other, nullptr);
    // The same discharge on both sides of the peak.
    EXPECT_LT(operating->at.yRatio, 0.9529);
    EXPECT_GT(other->at.yRatio, 0.9529);
    EXPECT_NEAR(operating->at.ratio, other->at.ratio, 1e-9);
    EXPECT_EQ(other->text.substr(0, 9), "y2 = 1,49");
    EXPECT_EQ(mark(chart, drawing::ChartMark::Kind::PeakDischarge)->text, "Q/Qll max = 1,063 (y/HN = 0,953)");
    EXPECT_EQ(chart.title(), "Hydraulic elements of the section");
    EXPECT_EQ(chart.caption(), "Egg-shaped section WN = 1000 mm, n = 0,013, i = 0,1 %, Q = 1,25 m³/s");

    // The readout gives absolute values in the chosen units.
    const std::vector<std::string> half = chart.readout(0.5);
    // At y/HN = 0.5 the depth is 0.75 m, half the 1.5 m height. A ratio above 1 reads the same as
    // 1, so the readout is clamped at the crown.
    EXPECT_EQ(half.front(), "y = 0,75 m");
    EXPECT_NE(std::find(half.begin(), half.end(), "y/HN = 0,5"), half.end());
    EXPECT_EQ(chart.readout(2.0).front(), chart.readout(1.0).front());
    // The table for a spreadsheet with the comma.
    EXPECT_EQ(chart.tableCsv().substr(0, 14), "y (m);y/HN;A (");
}

TEST_F(Chart, RefusedSectionGivesTheChecksMessage)
{
    // With nothing typed, the checks refuse the section; the chart then carries the first check's
    // message and has no curves, readout or caption.
    const drawing::ElementsChart empty = model.elementsChart(); // nothing typed yet
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.status(), "La anchura del ovoide ha de ser superior a 0");
    EXPECT_TRUE(empty.readout(0.5).empty());
    EXPECT_TRUE(empty.curves().empty());
    EXPECT_EQ(empty.caption(), "");

    // Method 5 with n = 0.9 fails the Manning check, and the chart reports that message rather
    // than drawing.
    model.chooseMethod(5);
    model.editBox(1, "1000");
    model.editBox(3, "0.1");
    model.editBox(4, "0.9");
    model.editBox(6, "0.5");
    model.calculate();
    EXPECT_EQ(model.elementsChart().status(), "El Nº de Manning ha de ser inferior a 0.3");
}

// Before a calculation the chart is of the section alone: no discharge in
// its caption. In other units the caption follows them.
TEST_F(Chart, CaptionWithoutAFlowAndInOtherUnits)
{
    // Values written straight into the record, with no calculation, give a section-only caption
    // with no discharge.
    session.record.WN = 1200;
    session.record.i = 0.25;
    session.record.n = 0.014;
    EXPECT_EQ(model.elementsChart().caption(), "Ovoide WN = 1200 mm, n = 0.014, i = 0.25 %");
    units::UnidadesActuales us;
    // The seven unit indices select the units the comment names. The chart is then built directly
    // from a ChartSource, so WN, given in feet, is rounded to six significant digits and the slope
    // is shown as ft/ft instead of percent.
    us.setAll(session.tables, {4, 3, 4, 4, 5, 3, 2}); // cfs, ft/s, ft, ft, ft/ft, ft²
    const drawing::ElementsChart inFeet(drawing::ChartSource{3.93700787, 0.014, 0.0025, 1, std::nullopt, session.tables,
                                                             us, Language::English, platform.numberFormat()});
    EXPECT_EQ(inFeet.caption(), "Egg-shaped section WN = 3.93701 ft, n = 0.014, i = 0.0025 ft/ft");
}

} // namespace
} // namespace tubrix::ui
