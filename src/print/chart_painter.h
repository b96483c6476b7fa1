#pragma once
// Paints the hydraulic-elements chart on any painter: the window's view,
// a PNG or SVG file, a PDF page. Lines and text stay vectors on devices
// that keep them.

#include "drawing/elements_chart.h"

#include <QFont>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace tubrix::print {

using drawing::ChartPoint;
using drawing::ElementsChart;

struct ChartFrame {
    QRectF plot; // where y/HN 0..1 and the ratios 0..max are drawn
    double maxRatio = 1.2;

    QPointF at(ChartPoint p) const
    {
        return {plot.left() + p.ratio / maxRatio * plot.width(), plot.bottom() - p.yRatio * plot.height()};
    }
    double yRatioAt(double pixelY) const { return (plot.bottom() - pixelY) / plot.height(); }
};

// Paints the chart into `area`; `hover` is a y/HN whose readout is shown.
// Returns the frame of the plot, for turning a pointer into a depth.
ChartFrame paintElementsChart(QPainter& painter, const QRectF& area, const ElementsChart& chart, const QFont& font,
                              std::optional<double> hover = std::nullopt);

} // namespace tubrix::print
