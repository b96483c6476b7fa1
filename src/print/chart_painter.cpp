/*
 * Draws the hydraulic-elements chart in two stages. `layoutElementsChart` computes a ChartScene in
 * the given area: title and caption boxes, the plot frame, the mapped curves, depth lines, dots,
 * placed labels and the legend. `paintElementsChart` paints that scene and adds the grid, the tick
 * labels, the axis captions and an optional hover readout. Keeping the scene apart lets the sheet
 * store it and paint it later under a translation; the last overload does both steps in one call.
 * An invalid chart gets only its title, its caption and its status text.
 */
#include "print/chart_painter.h"

#include "print/label_placement.h"
#include "print/page_text.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace tubrix::print {

using drawing::ChartCurve;
using drawing::ChartMark;

namespace {

// Curves take these colours by index modulo 4. Peak marks reuse the first two colours: discharge
// the first, velocity the second.
const std::array<QColor, 4> kCurveColors = {QColor(20, 80, 200), QColor(210, 50, 40), QColor(30, 140, 60),
                                            QColor(130, 60, 160)};
const QColor kBackground(252, 252, 248);
constexpr double kLabelGap = 2; // the least room around a depth's label

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

double tickX(const ChartFrame& frame, double ratio)
{
    return frame.plot.left() + ratio / frame.maxRatio * frame.plot.width();
}

double tickY(const ChartFrame& frame, double yRatio)
{
    // Goes through `frame.at` with a ratio of 0 so the vertical mapping lives in one place.
    return frame.at({0, yRatio}).y();
}

// The legend's entries left to right, in as many rows as the width needs.
// Returns the legend's height.
double flowLegend(std::vector<ChartScene::LegendEntry>& entries, const QFont& font, const QPaintDevice* device,
                  double left, double width, double top)
{
    // An entry opens a new row when it would cross the right edge, unless it is first in its row,
    // so an entry wider than the legend sits alone. Positions are relative to `top`. The height is
    // the last row's top plus one row, so two rows make 2.5 lines, and no entries make 0.
    const double line = QFontMetricsF(font, device).height();
    const double rowHeight = 1.25 * line;
    const double sample = 1.6 * line, spacing = 1.2 * line;
    double x = left, y = top;
    for (ChartScene::LegendEntry& entry : entries) {
        const double textBox = textWidth(entry.text, font, device) + 2;
        const double entryWidth = sample + 0.4 * line + textBox;
        if (x > left && x + entryWidth > left + width) {
            x = left;
            y += rowHeight;
        }
        entry.sample = QRectF(x, y, sample, line);
        entry.rect = QRectF(x + sample + 0.4 * line, y, textBox, line);
        x += entryWidth + spacing;
    }
    return entries.empty() ? 0 : y + rowHeight - top;
}

} // namespace

ChartScene layoutElementsChart(const QRectF& area, const ElementsChart& chart, const QFont& font,
                               const QPaintDevice* device, bool withCaption)
{
    ChartScene s;
    s.area = area;
    s.font = font;
    const QFontMetricsF metrics(font, device);
    const double line = metrics.height();

    // The stack runs from the top: the title box (line + 2), the caption if any (line + 3), then
    // the plot 0.6 line lower. 3.5 lines are left on the left for the y labels and one line on the
    // right.
    double top = area.top() + 4;
    s.title = QRectF(area.left(), top, area.width(), line + 2);
    top += line + 4;
    // Without a caption no room is reserved and `s.caption` stays empty, which the painter checks
    // before drawing it.
    const std::string caption = withCaption ? chart.caption() : std::string();
    if (!caption.empty()) {
        s.caption = QRectF(area.left(), top, area.width(), line);
        top += line + 3;
    }
    s.frame.maxRatio = chart.maxRatio();
    const double left = area.left() + 3.5 * line;
    const double right = area.right() - line;
    // An invalid chart gets a plot filling the rest of the area and no legend, curves or marks.
    if (!chart.valid()) {
        s.frame.plot = QRectF(QPointF(left, top), QPointF(right, area.bottom() - 4));
        return s;
    }

    // The legend under the plot and its axis caption: the curves, then the
    // peaks with their values.
    for (size_t c = 0; c < chart.curves().size(); ++c)
        s.legend.push_back({qs(chart.curves()[c].name), kCurveColors[c % kCurveColors.size()], false, {}, {}});
    for (const ChartMark& mark : chart.marks())
        if (mark.kind == ChartMark::Kind::PeakDischarge || mark.kind == ChartMark::Kind::PeakVelocity)
            s.legend.push_back({qs(mark.text),
                                mark.kind == ChartMark::Kind::PeakDischarge ? kCurveColors[0] : kCurveColors[1],
                                true,
                                {},
                                {}});
    // The legend is laid out at top 0 first, only to learn its height. The plot's bottom then
    // leaves room for the legend, the axis caption (line + 4) and the tick labels (line + 2). The
    // entries are moved down to the legend's top afterwards.
    const double legendHeight = flowLegend(s.legend, font, device, left, right - left, 0);
    const double bottom = area.bottom() - 4 - legendHeight - (line + 4) - (line + 2);
    s.frame.plot = QRectF(QPointF(left, top + 0.6 * line), QPointF(right, bottom));
    for (ChartScene::LegendEntry& entry : s.legend) {
        const double legendTop = area.bottom() - 4 - legendHeight;
        entry.sample.translate(0, legendTop);
        entry.rect.translate(0, legendTop);
    }

    for (size_t c = 0; c < chart.curves().size(); ++c) {
        QPolygonF points;
        for (const ChartPoint& p : chart.curves()[c].points)
            points << s.frame.at(p);
        s.curves.push_back(points);
        s.curveColors.push_back(kCurveColors[c % kCurveColors.size()]);
    }

    // The marks: the calculation's depths across the plot with their points
    // on the Q/Qll curve, the peaks on their curves.
    struct Wanted {
        QString text;
        QRectF rect;
        QColor color;
    };
    std::vector<Wanted> wanted;
    // Depth lines start 0.1 of the plot's width left of its centre and run to its right edge. Each
    // label wants the spot just left of that start, centred on its depth.
    const QPointF lineStart(s.frame.plot.center().x() - 0.1 * s.frame.plot.width(), 0);
    for (const ChartMark& mark : chart.marks()) {
        const QPointF p = s.frame.at(mark.at);
        QColor color = kCurveColors[1];
        Qt::PenStyle style = Qt::DashLine;
        // Marks default to the second curve colour and a dashed line. A peak discharge takes the
        // first colour and falls through to NoPen, so both peaks get a dot but no line and no
        // label here; their values are shown in the legend.
        switch (mark.kind) {
        case ChartMark::Kind::Operating: color = QColor(20, 70, 170); break;
        case ChartMark::Kind::OtherDepth:
            color = QColor(0, 120, 60);
            style = Qt::DashDotLine;
            break;
        case ChartMark::Kind::Critical: color = QColor(200, 60, 30); break;
        case ChartMark::Kind::PeakDischarge: color = kCurveColors[0]; [[fallthrough]];
        case ChartMark::Kind::PeakVelocity: style = Qt::NoPen; break;
        }
        s.dots.push_back({p, color});
        if (style == Qt::NoPen)
            continue;
        const QLineF depthLine(QPointF(lineStart.x(), p.y()), QPointF(s.frame.plot.right(), p.y()));
        s.depths.push_back({depthLine, color, style});
        const QString text = qs(mark.text);
        const double width = textWidth(text, font, device) + 4;
        wanted.push_back({text, QRectF(depthLine.x1() - 4 - width, p.y() - line / 2, width, line), color});
    }

    // Their labels inside the plot, clear of its frame, the curves, the
    // depths' lines, the points and each other.
    LabelPlacer placer(s.frame.plot, kLabelGap);
    const QRectF& plot = s.frame.plot;
    for (const QLineF& edge :
         {QLineF(plot.topLeft(), plot.topRight()), QLineF(plot.topRight(), plot.bottomRight()),
          QLineF(plot.bottomRight(), plot.bottomLeft()), QLineF(plot.bottomLeft(), plot.topLeft())})
        placer.avoidLine(edge);
    for (const QPolygonF& curve : s.curves)
        placer.avoidPolyline(curve);
    for (const ChartScene::DepthLine& depth : s.depths)
        placer.avoidLine(depth.line);
    for (const ChartScene::Dot& dot : s.dots)
        placer.avoidRect(QRectF(dot.at.x() - s.dotRadius, dot.at.y() - s.dotRadius, 2 * s.dotRadius, 2 * s.dotRadius));
    // The highest depth's label first, as in the section drawing.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.rect.top() < b.rect.top(); });
    for (const Wanted& w : wanted)
        s.labels.push_back({w.text, placer.place(w.rect), w.color});
    return s;
}

void paintElementsChart(QPainter& painter, const ChartScene& s, const ElementsChart& chart, std::optional<double> hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(s.area, kBackground);
    const QFontMetricsF metrics(s.font, painter.device());
    const double line = metrics.height();

    QFont titleFont = s.font;
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(QColor(30, 40, 60));
    drawText(painter, s.title, Qt::AlignCenter, qs(chart.title()));
    painter.setFont(s.font);
    if (!s.caption.isEmpty()) {
        painter.setPen(QColor(50, 50, 60));
        drawText(painter, s.caption, Qt::AlignCenter, qs(chart.caption()));
    }
    const ChartFrame& frame = s.frame;
    if (!chart.valid()) {
        painter.setPen(QColor(120, 0, 0));
        drawText(painter, s.area, Qt::AlignCenter | Qt::TextWordWrap, qs(chart.status()));
        painter.restore();
        return;
    }

    // Grid and axes: y/HN every 0.1 up to the crown, ratios every 0.2.
    const int ticks = static_cast<int>(std::lround(frame.maxRatio / 0.2));
    painter.setPen(QPen(QColor(215, 218, 225), 0.8));
    for (int k = 0; k <= 10; ++k)
        painter.drawLine(QPointF(frame.plot.left(), tickY(frame, k / 10.0)),
                         QPointF(frame.plot.right(), tickY(frame, k / 10.0)));
    for (int k = 0; k <= ticks; ++k)
        painter.drawLine(QPointF(tickX(frame, k * 0.2), frame.plot.top()),
                         QPointF(tickX(frame, k * 0.2), frame.plot.bottom()));
    // The crown, y/HN = 1, is drawn dotted over the grid line at the same height.
    painter.setPen(QPen(QColor(150, 155, 165), 0.8, Qt::DotLine)); // the crown
    painter.drawLine(QPointF(frame.plot.left(), tickY(frame, 1)), QPointF(frame.plot.right(), tickY(frame, 1)));
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.drawRect(frame.plot);
    painter.setPen(QColor(40, 40, 40));
    // Y labels are right-aligned in a box 2.7 lines wide that ends 0.3 line left of the plot.
    for (int k = 0; k <= 10; ++k)
        drawText(painter, QRectF(frame.plot.left() - 3 * line, tickY(frame, k / 10.0) - line / 2, 2.7 * line, line),
                 Qt::AlignRight | Qt::AlignVCenter, qs(chart.fixed(k / 10.0, 1)));
    for (int k = 0; k <= ticks; ++k)
        drawText(painter, QRectF(tickX(frame, k * 0.2) - 2 * line, frame.plot.bottom() + 2, 4 * line, line),
                 Qt::AlignCenter, qs(chart.fixed(k * 0.2, 1)));
    drawText(painter, QRectF(frame.plot.left(), frame.plot.bottom() + line + 4, frame.plot.width(), line),
             Qt::AlignCenter, qs(chart.horizontalCaption()));
    painter.save();
    // The vertical caption is rotated about a point 0.6 line inside the area's left edge at the
    // plot's mid-height. Its box is centred on that point and spans the plot's height.
    painter.translate(s.area.left() + 0.6 * line, frame.plot.center().y());
    painter.rotate(-90);
    drawText(painter, QRectF(-frame.plot.height() / 2, -line / 2, frame.plot.height(), line), Qt::AlignCenter,
             qs(chart.verticalCaption()));
    painter.restore();

    // The curves, the depths and the points.
    painter.save();
    // Only the curves are clipped, to the plot plus one point. The depth lines, dots and labels
    // are drawn after the restore, unclipped.
    painter.setClipRect(frame.plot.adjusted(-1, -1, 1, 1));
    for (size_t c = 0; c < s.curves.size(); ++c) {
        painter.setPen(QPen(s.curveColors[c], 1.8));
        painter.drawPolyline(s.curves[c]);
    }
    painter.restore();
    for (const ChartScene::DepthLine& depth : s.depths) {
        painter.setPen(QPen(depth.color, 1.1, depth.style));
        painter.drawLine(depth.line);
    }
    for (const ChartScene::Dot& dot : s.dots) {
        painter.setPen(QPen(dot.color, 1.2));
        painter.setBrush(dot.color);
        painter.drawEllipse(dot.at, s.dotRadius, s.dotRadius);
    }
    // Clears the dots' fill so the legend's peak samples are drawn as hollow circles.
    painter.setBrush(Qt::NoBrush);
    for (const ChartScene::Label& label : s.labels) {
        // A translucent patch of the background colour keeps each label readable over the lines
        // beneath it.
        painter.fillRect(label.rect, QColor(252, 252, 248, 220));
        painter.setPen(label.color);
        drawText(painter, label.rect, Qt::AlignCenter, label.text);
    }

    // The legend under the plot.
    for (const ChartScene::LegendEntry& entry : s.legend) {
        const QPointF middle = entry.sample.center();
        if (entry.dot) {
            painter.setPen(QPen(entry.color, 1.2));
            painter.drawEllipse(middle, s.dotRadius, s.dotRadius);
        } else {
            painter.setPen(QPen(entry.color, 2.2));
            painter.drawLine(QPointF(entry.sample.left(), middle.y()), QPointF(entry.sample.right(), middle.y()));
        }
        painter.setPen(QColor(30, 30, 30));
        drawText(painter, entry.rect, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }

    // A readout is drawn only for a y/HN from 0 to 1. Its box is as wide as the widest readout
    // line plus 8 and sits in the plot's bottom right corner, 4 points in from the right edge and
    // 0.2 line + 6 points above the bottom.
    if (hover && *hover >= 0 && *hover <= 1) {
        const double y = tickY(frame, *hover);
        painter.setPen(QPen(QColor(90, 90, 90), 0.8, Qt::DotLine));
        painter.drawLine(QPointF(frame.plot.left(), y), QPointF(frame.plot.right(), y));
        const std::vector<std::string> lines = chart.readout(*hover);
        double width = 0;
        for (const std::string& l : lines)
            width = std::max(width, textWidth(qs(l), s.font, painter.device()));
        const QRectF box(frame.plot.right() - width - 12,
                         frame.plot.bottom() - line * (static_cast<double>(lines.size()) + 0.6) - 6, width + 8,
                         line * (static_cast<double>(lines.size()) + 0.4));
        painter.fillRect(box, QColor(255, 255, 235, 235));
        painter.setPen(QColor(80, 80, 80));
        painter.drawRect(box);
        for (size_t k = 0; k < lines.size(); ++k)
            drawText(painter, QRectF(box.left() + 4, box.top() + line * (static_cast<double>(k) + 0.2), width, line),
                     Qt::AlignLeft | Qt::AlignVCenter, qs(lines[k]));
    }
    painter.restore();
}

ChartFrame paintElementsChart(QPainter& painter, const QRectF& area, const ElementsChart& chart, const QFont& font,
                              std::optional<double> hover, bool withCaption)
{
    // Lays out and paints in one call on the painter's own device and returns the frame the curves
    // were mapped into.
    const ChartScene scene = layoutElementsChart(area, chart, font, painter.device(), withCaption);
    paintElementsChart(painter, scene, chart, hover);
    return scene.frame;
}

} // namespace tubrix::print
