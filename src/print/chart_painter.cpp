#include "print/chart_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace tubrix::print {

using drawing::ChartCurve;
using drawing::ChartMark;

namespace {

const std::array<QColor, 4> kCurveColors = {QColor(20, 80, 200), QColor(210, 50, 40), QColor(30, 140, 60),
                                            QColor(130, 60, 160)};

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ChartFrame paintElementsChart(QPainter& painter, const QRectF& area, const ElementsChart& chart, const QFont& font,
                              std::optional<double> hover)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(252, 252, 248));
    painter.setFont(font);
    // Measured on the painter's own device: a PDF page counts points, a
    // screen pixels.
    const QFontMetricsF metrics(font, painter.device());
    const double line = metrics.height();

    QFont titleFont = font;
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(QColor(30, 40, 60));
    painter.drawText(QRectF(area.left(), area.top() + 4, area.width(), line + 2), Qt::AlignCenter, qs(chart.title()));
    painter.setFont(font);

    ChartFrame frame;
    frame.maxRatio = chart.maxRatio();
    frame.plot = QRectF(area.left() + 3.5 * line, area.top() + 2.2 * line, area.width() - 4.5 * line,
                        area.height() - 5.2 * line);
    if (!chart.valid()) {
        painter.setPen(QColor(120, 0, 0));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, qs(chart.status()));
        painter.restore();
        return frame;
    }

    // Grid and axes: y/HN every 0.1, ratios every 0.2.
    painter.setPen(QPen(QColor(215, 218, 225), 0.8));
    for (int k = 0; k <= 10; ++k) {
        const double y = frame.plot.bottom() - k / 10.0 * frame.plot.height();
        painter.drawLine(QPointF(frame.plot.left(), y), QPointF(frame.plot.right(), y));
    }
    const int ticks = static_cast<int>(std::lround(frame.maxRatio / 0.2));
    for (int k = 0; k <= ticks; ++k) {
        const double x = frame.plot.left() + k * 0.2 / frame.maxRatio * frame.plot.width();
        painter.drawLine(QPointF(x, frame.plot.top()), QPointF(x, frame.plot.bottom()));
    }
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.drawRect(frame.plot);
    painter.setPen(QColor(40, 40, 40));
    for (int k = 0; k <= 10; ++k) {
        const double y = frame.plot.bottom() - k / 10.0 * frame.plot.height();
        painter.drawText(QRectF(frame.plot.left() - 3 * line, y - line / 2, 2.7 * line, line),
                         Qt::AlignRight | Qt::AlignVCenter, qs(chart.fixed(k / 10.0, 1)));
    }
    for (int k = 0; k <= ticks; ++k) {
        const double x = frame.plot.left() + k * 0.2 / frame.maxRatio * frame.plot.width();
        painter.drawText(QRectF(x - 2 * line, frame.plot.bottom() + 2, 4 * line, line), Qt::AlignCenter,
                         qs(chart.fixed(k * 0.2, 1)));
    }
    painter.drawText(QRectF(frame.plot.left(), frame.plot.bottom() + line + 4, frame.plot.width(), line),
                     Qt::AlignCenter, qs(chart.horizontalCaption()));
    painter.save();
    painter.translate(area.left() + 0.6 * line, frame.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-frame.plot.height() / 2, -line / 2, frame.plot.height(), line), Qt::AlignCenter,
                     qs(chart.verticalCaption()));
    painter.restore();

    // The curves, and their legend in the upper left, where no curve runs.
    painter.save();
    painter.setClipRect(frame.plot.adjusted(-1, -1, 1, 1));
    for (size_t c = 0; c < chart.curves().size(); ++c) {
        const ChartCurve& curve = chart.curves()[c];
        QPainterPath path;
        for (size_t k = 0; k < curve.points.size(); ++k) {
            const QPointF p = frame.at(curve.points[k]);
            if (k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(kCurveColors[c % kCurveColors.size()], 1.8));
        painter.drawPath(path);
    }
    painter.restore();
    for (size_t c = 0; c < chart.curves().size(); ++c) {
        const QPointF origin(frame.plot.left() + line, frame.plot.top() + line * (1.0 + 1.2 * static_cast<double>(c)));
        painter.setPen(QPen(kCurveColors[c % kCurveColors.size()], 2.2));
        painter.drawLine(origin, origin + QPointF(1.6 * line, 0));
        painter.setPen(QColor(30, 30, 30));
        painter.drawText(origin + QPointF(2 * line, metrics.ascent() / 2 - 1), qs(chart.curves()[c].name));
    }

    // The marks: depths of the calculation across the plot, peaks on their
    // curves.
    int legendLines = static_cast<int>(chart.curves().size());
    for (const ChartMark& mark : chart.marks()) {
        const QPointF p = frame.at(mark.at);
        QColor color(20, 20, 20);
        Qt::PenStyle style = Qt::DashLine;
        switch (mark.kind) {
        case ChartMark::Kind::Operating: color = QColor(20, 70, 170); break;
        case ChartMark::Kind::OtherDepth:
            color = QColor(0, 120, 60);
            style = Qt::DashDotLine;
            break;
        case ChartMark::Kind::Critical: color = QColor(200, 60, 30); break;
        case ChartMark::Kind::PeakDischarge:
        case ChartMark::Kind::PeakVelocity:
            color = mark.kind == ChartMark::Kind::PeakDischarge ? kCurveColors[0] : kCurveColors[1];
            style = Qt::NoPen;
            break;
        }
        painter.setPen(QPen(color, 1.1, style));
        const bool depth = style != Qt::NoPen;
        if (depth)
            painter.drawLine(QPointF(frame.plot.center().x() - 0.1 * frame.plot.width(), p.y()),
                             QPointF(frame.plot.right(), p.y()));
        painter.setPen(QPen(color, 1.2));
        painter.setBrush(color);
        painter.drawEllipse(p, 3.2, 3.2);
        painter.setBrush(Qt::NoBrush);
        const QString text = qs(mark.text);
        if (!depth) {
            // The peaks' values go in the legend, under the curves' names:
            // beside their points they would cover the calculation's marks.
            const QPointF origin(frame.plot.left() + line,
                                 frame.plot.top() + line * (1.0 + 1.2 * static_cast<double>(legendLines++)));
            painter.drawEllipse(origin + QPointF(0.8 * line, 0), 3.2, 3.2);
            painter.setPen(QColor(30, 30, 30));
            painter.drawText(origin + QPointF(2 * line, metrics.ascent() / 2 - 1), text);
            continue;
        }
        const double width = metrics.horizontalAdvance(text) + 4;
        const QRectF box(frame.plot.center().x() - 0.1 * frame.plot.width() - width - 4, p.y() - line / 2, width, line);
        painter.fillRect(box, QColor(252, 252, 248, 220));
        painter.drawText(box, Qt::AlignCenter, text);
    }

    if (hover && *hover >= 0 && *hover <= 1) {
        const double y = frame.plot.bottom() - *hover * frame.plot.height();
        painter.setPen(QPen(QColor(90, 90, 90), 0.8, Qt::DotLine));
        painter.drawLine(QPointF(frame.plot.left(), y), QPointF(frame.plot.right(), y));
        const std::vector<std::string> lines = chart.readout(*hover);
        double width = 0;
        for (const std::string& l : lines)
            width = std::max(width, metrics.horizontalAdvance(qs(l)));
        const QRectF box(frame.plot.right() - width - 12,
                         frame.plot.bottom() - line * (static_cast<double>(lines.size()) + 0.6) - 6, width + 8,
                         line * (static_cast<double>(lines.size()) + 0.4));
        painter.fillRect(box, QColor(255, 255, 235, 235));
        painter.setPen(QColor(80, 80, 80));
        painter.drawRect(box);
        for (size_t k = 0; k < lines.size(); ++k)
            painter.drawText(QPointF(box.left() + 4, box.top() + line * static_cast<double>(k + 1) - 2), qs(lines[k]));
    }
    painter.restore();
    return frame;
}

} // namespace tubrix::print
