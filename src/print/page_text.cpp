#include "print/page_text.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tubrix::print {

namespace {

// A sixty-fourth of a unit, the least spacing Qt keeps: invisible, and
// enough to leave the ligatures out.
constexpr double kHair = 1.0 / 64;

// The resolution Qt sizes a font at when text is laid out for no device.
double layoutDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::round(screen->logicalDotsPerInchY()) : 100;
}

struct Laid {
    std::unique_ptr<QTextLayout> layout;
    QSizeF size;
};

Laid layOut(const QString& text, const QFont& font, double width, int flags)
{
    Laid laid{std::make_unique<QTextLayout>(text, font), {}};
    QTextOption option;
    if (flags & Qt::TextWrapAnywhere)
        option.setWrapMode(QTextOption::WrapAnywhere);
    else if (flags & Qt::TextWordWrap)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    else
        option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::Alignment(flags) & Qt::AlignHorizontal_Mask);
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);
    laid.layout->beginLayout();
    double y = 0, widest = 0;
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    laid.layout->endLayout();
    laid.size = QSizeF(widest, y);
    return laid;
}

} // namespace

QFont layoutFont(const QFont& font, const QPaintDevice* device)
{
    // A painter's font is resolved for its device, which a layout for no
    // device must not inherit: the font is made again from its description.
    QFont f;
    f.fromString(font.toString());
    // Laid out for no device, a size in points becomes the same number of
    // the device's units only once scaled by the two resolutions.
    if (font.pixelSize() <= 0 && device)
        f.setPointSizeF(font.pointSizeF() * device->logicalDpiY() / layoutDpi());
    f.setLetterSpacing(QFont::AbsoluteSpacing, kHair);
    return f;
}

QSizeF textSize(const QString& text, const QFont& font, const QPaintDevice* device, double width, int flags)
{
    return layOut(text, layoutFont(font, device), width, flags).size;
}

double textWidth(const QString& text, const QFont& font, const QPaintDevice* device)
{
    return textSize(text, font, device, 0, 0).width();
}

void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    const Laid laid = layOut(text, layoutFont(painter.font(), painter.device()), rect.width(), flags);
    double top = rect.top();
    if (flags & Qt::AlignVCenter)
        top += (rect.height() - laid.size.height()) / 2;
    else if (flags & Qt::AlignBottom)
        top += rect.height() - laid.size.height();
    laid.layout->draw(&painter, QPointF(rect.left(), top));
}

} // namespace tubrix::print
