#pragma once
// The section drawing laid out on a painter's area and painted there: the
// window's view, a PDF page. Labels are placed where no line, the outline
// or another label crosses them.

#include "drawing/section_drawing.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <vector>

namespace tubrix::print {

using drawing::SectionDrawing;

// What is painted, in the painter's coordinates.
struct SectionScene {
    struct Line {
        QLineF line;
        QPen pen;
    };
    struct Label {
        QString text;
        QRectF rect; // the box the text takes on the view
        QColor color;
        bool vertical = false; // read from bottom to top
    };
    QPainterPath outline;
    QPainterPath water;
    std::vector<Line> lines; // water surfaces and dimension lines
    std::vector<Label> labels;
    QFont font;
};

// The scene of `drawing` fitted into `area`, labels in (a slightly smaller)
// `font` measured on `device` (the screen when none).
SectionScene layoutSection(const SectionDrawing& drawing, const QRectF& area, const QFont& font,
                           const QPaintDevice* device = nullptr);

void paintSection(QPainter& painter, const SectionScene& scene);

} // namespace tubrix::print
