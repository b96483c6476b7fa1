#pragma once
// Text as the painters of this folder draw it, on a screen, in a picture or
// on a PDF page, so that a page's text says what it shows: "flujo" and
// "Coeficiente" can be searched for and copied, and a title in Arabic is
// drawn with its letters joined.
//
// Qt lays text out for a printing device without the font's letter spacing,
// and so with the font's ligatures ("fl" drawn as one glyph, which the PDF
// then reads back as "ﬂ"); switching shaping off instead would leave Arabic
// unjoined. Text is therefore laid out here by itself, in a font sized in
// the device's own units and spaced by a hair: with letters spaced, Qt
// shapes every script but leaves out the optional ligatures of those that
// do not need them.

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tubrix::print {

// `font` sized in the units of `device` (points on a 72-dpi page, logical
// pixels on a screen; the screen when none), with the hair of spacing.
QFont layoutFont(const QFont& font, const QPaintDevice* device);

// The size `text` takes in a box `width` wide: on one line, or wrapped with
// Qt::TextWordWrap (at word boundaries, and anywhere in a word wider than
// the box) or Qt::TextWrapAnywhere.
QSizeF textSize(const QString& text, const QFont& font, const QPaintDevice* device, double width, int flags);

// The width of `text` on one line.
double textWidth(const QString& text, const QFont& font, const QPaintDevice* device);

// What QPainter::drawText(rect, flags, text) draws, in the painter's font
// and pen: alignment and wrapping by `flags`.
void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text);

} // namespace tubrix::print
