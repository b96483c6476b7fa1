#include "ui/qt/section_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tubrix::ui {

SectionView::SectionView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(250, 250, 245));
    setPalette(p);
}

void SectionView::setDrawing(SectionDrawing drawing)
{
    m_drawing = std::move(drawing);
    update();
}

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double B = m_drawing.WN;
    // The view spans the side-arc centre on the left (x = -B) to the right
    // of the height mark, and the invert to the crown, with a margin.
    const double left = -1.15 * B, right = 0.95 * B, bottom = -0.12 * B, top = 1.62 * B;
    const double scale = std::min((width() - 8) / (right - left), (height() - 8) / (top - bottom));
    const double ox = (width() - scale * (right - left)) / 2 - scale * left;
    const double oy = (height() + scale * (top - bottom)) / 2 + scale * bottom;
    auto at = [&](Point p) { return QPointF(ox + p.x * scale, oy - p.z * scale); };
    auto path = [&](const std::vector<Point>& points) {
        QPainterPath result;
        if (points.empty())
            return result;
        result.moveTo(at(points.front()));
        for (const Point& p : points)
            result.lineTo(at(p));
        result.closeSubpath();
        return result;
    };

    if (!m_drawing.water.empty())
        painter.fillPath(path(m_drawing.water), QColor(90, 150, 230, 170));
    painter.setPen(QPen(QColor(40, 40, 40), 2.5));
    painter.drawPath(path(m_drawing.outline));

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    if (m_drawing.depth) {
        painter.setPen(QPen(QColor(20, 70, 170), 1.5));
        const double y = *m_drawing.depth;
        painter.drawLine(at({-0.6 * B, y}), at({0.6 * B, y}));
        painter.drawText(at({-1.1 * B, y}) + QPointF(0, -3), QStringLiteral("y"));
    }
    if (m_drawing.critical) {
        painter.setPen(QPen(QColor(200, 60, 30), 1.2, Qt::DashLine));
        const double yc = *m_drawing.critical;
        painter.drawLine(at({-0.6 * B, yc}), at({0.6 * B, yc}));
        painter.drawText(at({-1.1 * B, yc}) + QPointF(0, -3), QStringLiteral("y crit"));
    }

    painter.setPen(QPen(QColor(60, 60, 60), 1));
    for (const DimensionMark& mark : m_drawing.marks) {
        const QPointF a = at(mark.from), b = at(mark.to);
        painter.drawLine(a, b);
        painter.drawEllipse(a, 1.5, 1.5);
        const QPointF middle = (a + b) / 2;
        const QString text = QString::fromStdString(mark.text);
        if (mark.from.x == mark.to.x) {
            // A vertical mark is labelled along its line.
            painter.save();
            painter.translate(middle + QPointF(-4, 0));
            painter.rotate(-90);
            painter.drawText(QRectF(-100, -16, 200, 14), Qt::AlignCenter, text);
            painter.restore();
        } else {
            painter.drawText(middle + QPointF(4, -4), text);
        }
    }
}

} // namespace tubrix::ui
