// The section drawn on its view: every label stands where no line crosses
// it, outside the section, inside the view, clear of the other labels.

#include "print/calculation_sheet.h"
#include "qt_app.h"
#include "ui/qt/fonts.h"
#include "ui/qt/section_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tubrix::ui {
namespace {

// Samples the segment at 401 evenly spaced points, both ends included, and reports a crossing as
// soon as any sample lies inside the rectangle. A 400-pixel line is thus probed about once per
// pixel.
bool crosses(const QLineF& line, const QRectF& rect)
{
    constexpr int kSteps = 400;
    for (int k = 0; k <= kSteps; ++k)
        if (rect.contains(line.pointAt(static_cast<double>(k) / kSteps)))
            return true;
    return false;
}

using drawing::FlowToDraw;
using print::SectionScene;

// One section to draw: its width and an optional flow. Without a flow, only the empty section and
// its labels are drawn.
struct Case {
    const char* name;
    double WN;
    std::optional<FlowToDraw> flow;
};

TEST(SectionView, LabelsStandClearOfEveryLine)
{
    ensureOffscreenApplication();
    // Turns metres into the millimetre text the drawing labels use, with six significant digits:
    // 1.0 gives "1000 mm" and 123456.789 gives "1.23457e+08 mm".
    const auto mm = [](double metres) {
        char text[40];
        std::snprintf(text, sizeof text, "%.6g mm", metres * 1000);
        return std::string(text);
    };
    // The widths run from 0.6 to 123456.789. The flows put their two values close together, near
    // the top or near the bottom, where labels crowd the lines and each other.
    const Case cases[] = {
        {"Empty", 1.0, std::nullopt},
        {"Typical", 1.0, FlowToDraw{1.1055895019, 0.694986476}},
        {"NearlyFull", 1.4, FlowToDraw{2.05, 1.2}},
        {"TwoNormalDepths", 1.0, FlowToDraw{1.3, 0.76, 1.4957}},
        {"UpperGiven", 1.0, FlowToDraw{1.45, 0.8, 1.4066}},
        {"CloseSurfaces", 0.6, FlowToDraw{0.31, 0.30}},
        {"AtTheJunction", 1.0, FlowToDraw{1.0, 0.98}},
        {"Shallow", 0.8, FlowToDraw{0.02, 0.015}},
        {"HugeWidth", 123456.789, FlowToDraw{100000, 60000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionView view;
        view.setFont(dialogFont(view.font()));
        // The layout is computed for this fixed size, so every case is checked in the same view.
        view.resize(363, 397);
        view.setDrawing(drawing::drawSection(c.WN, c.flow, mm));
        const SectionScene scene = view.scene();
        ASSERT_FALSE(scene.labels.empty());
        for (size_t k = 0; k < scene.labels.size(); ++k) {
            const SectionScene::Label& label = scene.labels[k];
            SCOPED_TRACE(label.text.toStdString());
            // Shrinking each label by one pixel per side lets a label touch a line or a neighbour
            // along its border without that counting as an overlap.
            const QRectF inner = label.rect.adjusted(1, 1, -1, -1);
            EXPECT_TRUE(QRectF(view.rect()).contains(label.rect));
            EXPECT_FALSE(scene.outline.intersects(inner));
            for (const SectionScene::Line& line : scene.lines)
                EXPECT_FALSE(crosses(line.line, inner));
            // Starting at k + 1 compares each pair of labels once.
            for (size_t j = k + 1; j < scene.labels.size(); ++j)
                EXPECT_FALSE(inner.intersects(scene.labels[j].rect)) << scene.labels[j].text.toStdString();
        }
    }
}

TEST(CalculationSheet, PaperFollowsTheUsersMeasurementSystem)
{
    using print::Paper;
    // Paper follows the locale: United States gives Letter, while Spain and the United Kingdom
    // give A4.
    EXPECT_EQ(print::paperFor(QLocale(QLocale::English, QLocale::UnitedStates)), Paper::Letter);
    EXPECT_EQ(print::paperFor(QLocale(QLocale::Spanish, QLocale::Spain)), Paper::A4);
    EXPECT_EQ(print::paperFor(QLocale(QLocale::English, QLocale::UnitedKingdom)), Paper::A4);
}

} // namespace
} // namespace tubrix::ui
