#include "print/section_painter.h"

#include "print/label_placement.h"
#include "print/page_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tubrix::print {

using drawing::DimensionMark;
using drawing::Point;

namespace {

constexpr double kGap = 4;      // between a label and what it names
constexpr double kLabelGap = 2; // the least room around a label

QFont labelFont(QFont font)
{
    // The window's fonts are sized in pixels; scaling the point size of a
    // pixel-sized font would do nothing.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(8, static_cast<int>(std::lround(font.pixelSize() * 0.95))));
    else
        font.setPointSizeF(font.pointSizeF() * 0.95);
    return font;
}

} // namespace

SectionScene layoutSection(const SectionDrawing& drawing, const QRectF& area, const QFont& font,
                           const QPaintDevice* device)
{
    SectionScene s;
    s.font = labelFont(font);
    const QFontMetricsF metrics(s.font, device);
    const double textHeight = metrics.height();
    auto widthOf = [&](const QString& text) { return textWidth(text, s.font, device) + 2; };

    const double B = drawing.WN;
    // The view spans the side-arc centre on the left (x = -B) to the right
    // of the height mark and its label, and a margin below the invert for
    // the small radius's label up to the width mark's label.
    const double left = -1.15 * B, right = 0.95 * B, bottom = -0.12 * B, top = 1.62 * B;
    const double scale =
        std::min((area.width() - 8) / (right - left), (area.height() - 8 - textHeight) / (top - bottom));
    const double ox = area.left() + (area.width() - scale * (right - left)) / 2 - scale * left;
    const double oy = area.top() + (area.height() + scale * (top - bottom) + textHeight) / 2 + scale * bottom;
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
    s.outline = path(drawing.outline);
    s.water = path(drawing.water);

    // Water surfaces run across the section; their labels stand to the left
    // of them, outside the outline, one under the other when they are close.
    struct Surface {
        std::optional<double> depth;
        const char* text;
        QPen pen;
        QColor color;
    };
    const Surface surfaces[] = {
        {drawing.depth, "y", QPen(QColor(20, 70, 170), 1.5), QColor(20, 70, 170)},
        {drawing.critical, "y crit", QPen(QColor(200, 60, 30), 1.2, Qt::DashLine), QColor(200, 60, 30)},
        {drawing.second, "y2", QPen(QColor(0, 140, 70), 1.6, Qt::DashDotLine), QColor(0, 120, 60)},
    };
    std::vector<SectionScene::Label> wanted;
    for (const Surface& surface : surfaces) {
        if (!surface.depth)
            continue;
        const QPointF a = at({-0.6 * B, *surface.depth}), b = at({0.6 * B, *surface.depth});
        s.lines.push_back({{a, b}, surface.pen});
        const QString text = QString::fromUtf8(surface.text);
        wanted.push_back({text, QRectF(a.x() - kGap - widthOf(text), a.y() - textHeight / 2, widthOf(text), textHeight),
                          surface.color});
    }

    const QPen markPen(QColor(60, 60, 60), 1);
    const QColor markColor(40, 40, 40);
    std::vector<SectionScene::Label> marks;
    for (size_t k = 0; k < drawing.marks.size(); ++k) {
        const DimensionMark& mark = drawing.marks[k];
        const QPointF a = at(mark.from), b = at(mark.to);
        s.lines.push_back({{a, b}, markPen});
        const QString text = QString::fromStdString(mark.text);
        const double w = widthOf(text);
        QRectF rect;
        bool vertical = false;
        switch (k) {
        case 0: // WN: centred above its line
            rect = QRectF((a.x() + b.x() - w) / 2, a.y() - kGap - textHeight, w, textHeight);
            break;
        case 1: // HN: along its line, on the side away from the section
            vertical = true;
            rect = QRectF(a.x() + kGap, (a.y() + b.y() - w) / 2, textHeight, w);
            break;
        case 2: // rho: above and to the left of the crown point it reaches
            rect = QRectF(b.x() - kGap - w, b.y() - kGap - textHeight, w, textHeight);
            break;
        case 3: // R: above the centre it is drawn from, outside the section
            rect = QRectF(a.x() - 0.1 * B * scale, a.y() - kGap - textHeight, w, textHeight);
            break;
        default: // r: below and to the right of the invert point it reaches
            rect = QRectF(b.x() + kGap, b.y() + kGap, w, textHeight);
            break;
        }
        marks.push_back({text, rect, markColor, vertical});
    }
    // The water surfaces' labels first, the highest first: each keeps to
    // the end of its line, moving up or down before it moves sideways (where
    // it would read as another surface's), and where two surfaces lie close
    // the upper one's label goes above and the lower one's below. The marks'
    // labels then find room around them.
    LabelPlacer placer(area, kLabelGap);
    placer.avoidArea(s.outline);
    for (const SectionScene::Line& line : s.lines)
        placer.avoidLine(line.line);
    std::stable_sort(wanted.begin(), wanted.end(), [](const SectionScene::Label& a, const SectionScene::Label& b) {
        return a.rect.top() < b.rect.top();
    });
    for (const SectionScene::Label& label : wanted) {
        s.labels.push_back(label);
        s.labels.back().rect = placer.place(label.rect, 3.0);
    }
    for (const SectionScene::Label& label : marks) {
        s.labels.push_back(label);
        s.labels.back().rect = placer.place(label.rect);
    }
    return s;
}

void paintSection(QPainter& painter, const SectionScene& s)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!s.water.isEmpty())
        painter.fillPath(s.water, QColor(90, 150, 230, 170));
    painter.setPen(QPen(QColor(40, 40, 40), 2.5));
    painter.drawPath(s.outline);
    for (const SectionScene::Line& line : s.lines) {
        painter.setPen(line.pen);
        painter.drawLine(line.line);
    }
    painter.setFont(s.font);
    for (const SectionScene::Label& label : s.labels) {
        painter.setPen(label.color);
        if (!label.vertical) {
            drawText(painter, label.rect, Qt::AlignCenter, label.text);
            continue;
        }
        painter.save();
        painter.translate(label.rect.center());
        painter.rotate(-90);
        drawText(painter,
                 QRectF(-label.rect.height() / 2, -label.rect.width() / 2, label.rect.height(), label.rect.width()),
                 Qt::AlignCenter, label.text);
        painter.restore();
    }
    painter.restore();
}

} // namespace tubrix::print
