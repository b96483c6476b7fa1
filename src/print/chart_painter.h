#pragma once
// Paints the hydraulic-elements chart on any painter: the window's view,
// a PNG or SVG file, a PDF page. Lines and text stay vectors on devices
// that keep them.
//
// The chart is laid out first (ChartScene): the plot, the legend under it,
// and the labels of the calculation's depths, placed where no curve, line,
// point or other label is (the same placement as the section drawing's).
// Painting then draws the scene.

#include "drawing/elements_chart.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace tubrix::print {

using drawing::ChartPoint;
using drawing::ElementsChart;

struct ChartFrame {
    // The plot reaches a little above the crown (y/HN = 1), so that a depth
    // near the crown is never drawn on the frame.
    static constexpr double kTop = 1.05;

    QRectF plot; // where y/HN 0..kTop and the ratios 0..maxRatio are drawn
    double maxRatio = 1.2;

    QPointF at(ChartPoint p) const
    {
        return {plot.left() + p.ratio / maxRatio * plot.width(), plot.bottom() - p.yRatio / kTop * plot.height()};
    }
    double yRatioAt(double pixelY) const { return (plot.bottom() - pixelY) / plot.height() * kTop; }
};

// What is drawn, in the painter's coordinates.
struct ChartScene {
    struct LegendEntry {
        QString text;
        QColor color;
        bool dot = false; // a peak's point; a curve's line otherwise
        QRectF sample;    // the line or point
        QRectF rect;      // the text
    };
    struct DepthLine {
        QLineF line;
        QColor color;
        Qt::PenStyle style;
    };
    struct Dot {
        QPointF at;
        QColor color;
    };
    struct Label {
        QString text;
        QRectF rect;
        QColor color;
    };

    QRectF area;
    ChartFrame frame;
    QFont font;
    QRectF title;
    QRectF caption; // empty without the caption line
    std::vector<QPolygonF> curves;
    std::vector<QColor> curveColors;
    std::vector<DepthLine> depths; // the calculation's depths across the plot
    std::vector<Dot> dots;         // those depths on the Q/Qll curve, and the peaks
    std::vector<Label> labels;     // the depths' labels
    std::vector<LegendEntry> legend;
    double dotRadius = 3.2;
};

// The chart laid out in `area` with `font` measured on `device` (the screen
// when none). `withCaption` adds the line that says what the chart shows
// (the section, its roughness and slope, the discharge), for a picture
// that leaves the window.
ChartScene layoutElementsChart(const QRectF& area, const ElementsChart& chart, const QFont& font,
                               const QPaintDevice* device = nullptr, bool withCaption = false);

// Paints a laid-out chart; `hover` is a y/HN whose readout is shown.
void paintElementsChart(QPainter& painter, const ChartScene& scene, const ElementsChart& chart,
                        std::optional<double> hover = std::nullopt);

// Lays out and paints the chart into `area`, measured on the painter's
// device. Returns the frame of the plot, for turning a pointer into a depth.
ChartFrame paintElementsChart(QPainter& painter, const QRectF& area, const ElementsChart& chart, const QFont& font,
                              std::optional<double> hover = std::nullopt, bool withCaption = false);

} // namespace tubrix::print
