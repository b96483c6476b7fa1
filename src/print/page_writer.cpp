/*
 * Builds the calculation sheet's PDF pages. A QPdfWriter runs at 72 dpi, so that one unit is one
 * point, and a PageWriter keeps a running vertical position, m_y, inside the page's text area.
 * Constructing a PageWriter draws the first page's header; paragraph, ensure and newPage break
 * pages as content comes, and each break draws the old page's foot and the new page's header.
 * Tables are measured with measure and then drawn whole with draw; both read the columns set by
 * fitColumns, so fitColumns must come first. The last page's foot is drawn only by an explicit
 * finishPage, since nothing else ends it.
 */
#include "print/page_writer.h"

#include "sheet/language.h"

#include <QPageSize>
#include <QTextLayout>

#include <algorithm>

namespace tubrix::print {

using sheet::Language;

// The length is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString text(SheetText which, Language language)
{
    return qs(sheetText(which, language));
}

// The sheet's text with its %n placeholders replaced, in order, by `values`.
QString filled(SheetText which, Language language, std::initializer_list<std::string> values)
{
    return qs(sheet::filledIn(sheetText(which, language), values));
}

// The style hint lets Qt fall back to a sans-serif face where DejaVu Sans is not installed.
QFont sheetFont(double points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The writer is made with new and belongs to the caller. At 72 dots per inch a unit is a point,
// and the zero page margins leave every margin to textArea.
QPdfWriter* newWriter(QIODevice* device, Paper paper, const QString& title)
{
    auto* writer = new QPdfWriter(device);
    writer->setResolution(72);
    writer->setPageSize(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("Tubrix"));
    return writer;
}

// For example, an A4 page of about 595 by 842 points gives an area from (46, 46) to about (549,
// 780): the bottom margin adds kFootRoom, which keeps room for the foot that finishPage draws
// below the area.
QRectF textArea(const QPdfWriter& writer)
{
    const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
    return page.adjusted(kMargin, kMargin, -kMargin, -kMargin - kFootRoom);
}

// An empty formatted date falls back to the source's run date, so the header always has a date
// line.
PageFrame sheetFrame(const reports::ReportSource& source)
{
    const std::string date = sheetDate(source.date, source.language);
    return {source.language, filled(SheetText::Date, source.language, {date.empty() ? source.runDate : date}),
            text(SheetText::Heading, source.language)};
}

PageWriter::PageWriter(QPdfWriter& writer, QPainter& painter, const reports::ReportSource& source, int pages)
    : PageWriter(writer, painter, sheetFrame(source), pages)
{
}

PageWriter::PageWriter(QPdfWriter& writer, QPainter& painter, const PageFrame& frame, int pages)
    : m_writer(writer), m_painter(painter), m_frame(frame), m_pages(pages)
{
    // The area must be set before startPage, which reads it to place the header.
    m_area = textArea(writer);
    startPage();
}

// Every line is laid out at the full area width first, and only then placed, so that a long
// paragraph can continue on the next page line by line.
void PageWriter::paragraph(const QString& text, const QFont& font, QColor color, double after)
{
    QTextLayout layout(text, layoutFont(font, m_painter.device()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A title in a right-to-left script reads from the right margin.
    const bool rightToLeft = text.isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_area.width());
        lines.push_back(line);
    }
    layout.endLayout();
    for (QTextLine& line : lines) {
        // The pen is set after ensure because a page break redraws the foot and header, which
        // leaves the painter with their pen.
        ensure(line.height());
        m_painter.setPen(color);
        // Lines are laid out at the origin and drawn at an offset, so the layout's own positions
        // never carry over between pages.
        line.setPosition(QPointF(0, 0));
        line.draw(&m_painter, QPointF(m_area.left(), m_y));
        m_y += line.height();
    }
    m_y += after;
}

void PageWriter::rule(double after)
{
    m_painter.setPen(QPen(QColor(120, 130, 150), 0.6));
    m_painter.drawLine(QPointF(m_area.left(), m_y), QPointF(m_area.right(), m_y));
    m_y += after;
}

// Widths are measured on one line (a 1e6-wide box, no wrapping). For example, with width 240, a
// widest value of 50 and a widest symbol of 30, the value column gets 54, the symbol column 34,
// and the names 240 − 54 − 34 − 8 = 144; the caps of 40% and 25% keep the names their share.
void PageWriter::fitColumns(const std::vector<std::vector<TableRow>>& tables, double width)
{
    const QFont font = sheetFont(kTablePoints);
    double value = 0, symbol = 0;
    for (const std::vector<TableRow>& rows : tables)
        for (const TableRow& row : rows) {
            value = std::max(value, textSize(row.value, font, m_painter.device(), 1e6, 0).width());
            symbol = std::max(symbol, textSize(row.symbol, font, m_painter.device(), 1e6, 0).width());
        }
    value = std::min(value + 4, 0.4 * width);
    symbol = std::min(symbol + 4, 0.25 * width);
    m_columns = {width - value - symbol - 8, symbol, value};
}

double PageWriter::paragraphHeight(const QString& text, const QFont& font) const
{
    return textSize(text, font, m_painter.device(), m_area.width(), Qt::TextWordWrap).height();
}

// The height starts at 15 for the heading line, as draw does. Each row is as tall as its tallest
// wrapped cell plus kRowGap; values wrap anywhere, so a long number never widens its column.
Table PageWriter::measure(const QString& heading, std::vector<TableRow> rows, double width) const
{
    const QFont font = sheetFont(kTablePoints);
    const QPaintDevice* device = m_painter.device();
    Table t{heading, std::move(rows), {}, width, 15};
    const Columns& c = m_columns;
    for (const TableRow& row : t.rows) {
        const double h = std::max({textSize(row.name, font, device, c.name, Qt::TextWordWrap).height(),
                                   textSize(row.symbol, font, device, c.symbol, Qt::TextWordWrap).height(),
                                   textSize(row.value, font, device, c.value, Qt::TextWrapAnywhere).height()}) +
                         kRowGap;
        t.heights.push_back(h);
        t.height += h;
    }
    return t;
}

void PageWriter::draw(const Table& t, double left, double top)
{
    m_painter.setFont(sheetFont(9, true));
    m_painter.setPen(QColor(30, 60, 120));
    // The heading takes 14 points plus a one-point gap, matching the 15 that measure counts for
    // it.
    drawText(m_painter, QRectF(left, top, t.width, 14), Qt::AlignLeft | Qt::AlignVCenter, t.heading);
    double y = top + 15;
    const Columns& c = m_columns;
    m_painter.setFont(sheetFont(kTablePoints));
    for (size_t k = 0; k < t.rows.size(); ++k) {
        const TableRow& row = t.rows[k];
        const double h = t.heights[k];
        m_painter.setPen(QColor(25, 25, 25));
        drawText(m_painter, QRectF(left, y, c.name, h), Qt::TextWordWrap, row.name);
        m_painter.setPen(QColor(60, 60, 60));
        drawText(m_painter, QRectF(left + c.name + 4, y, c.symbol, h), Qt::TextWordWrap, row.symbol);
        m_painter.setPen(QColor(0, 0, 0));
        // The value is right-aligned against the table's right edge; what is left over between the
        // symbol and the value stays blank.
        drawText(m_painter, QRectF(left + t.width - c.value, y, c.value, h), Qt::AlignRight | Qt::TextWrapAnywhere,
                 row.value);
        m_painter.setPen(QPen(QColor(225, 228, 235), 0.4));
        // The separator sits half a point above the row's bottom, inside its own row.
        m_painter.drawLine(QPointF(left, y + h - 0.5), QPointF(left + t.width, y + h - 0.5));
        y += h;
    }
}

void PageWriter::ensure(double height)
{
    // No break when the content fits, nor when the page holds only its header: a block taller than
    // a whole page then runs past the bottom rather than starting blank page after blank page.
    if (m_y + height <= m_area.bottom() || m_y <= m_bodyTop)
        return;
    finishPage();
    m_writer.newPage();
    ++m_page;
    startPage();
}

void PageWriter::newPage(QPageLayout::Orientation orientation)
{
    finishPage();
    // The orientation is set before the page starts so that the new page is turned, and the area
    // is recomputed because its width and height swap.
    m_writer.setPageOrientation(orientation);
    m_writer.newPage();
    ++m_page;
    m_area = textArea(m_writer);
    startPage();
}

void PageWriter::finishPage()
{
    m_painter.setFont(sheetFont(7));
    m_painter.setPen(QColor(110, 110, 110));
    const QRectF foot(m_area.left(), m_area.bottom() + kFootRoom - 4, m_area.width(), 12);
    m_painter.setPen(QPen(QColor(190, 195, 205), 0.5));
    m_painter.drawLine(foot.topLeft() - QPointF(0, 2), foot.topRight() - QPointF(0, 2));
    m_painter.setPen(QColor(110, 110, 110));
    drawText(m_painter, foot, Qt::AlignLeft | Qt::AlignVCenter,
             filled(SheetText::Program, m_frame.language, {std::string(programVersion())}));
    // "Página n de m" takes its total from the count passed at construction, so the caller must
    // know the number of pages in advance.
    drawText(m_painter, foot, Qt::AlignRight | Qt::AlignVCenter,
             filled(SheetText::PageOf, m_frame.language, {std::to_string(m_page), std::to_string(m_pages)}));
}

// The header takes 30 points (14 for the project line and date, 16 for the heading). m_bodyTop
// records where the content starts, which ensure uses to tell an empty page.
void PageWriter::startPage()
{
    m_y = m_area.top();
    m_painter.setFont(sheetFont(7.5));
    m_painter.setPen(QColor(100, 100, 110));
    const QRectF top(m_area.left(), m_y, m_area.width(), 12);
    drawText(m_painter, top, Qt::AlignLeft, text(SheetText::ProjectLine, m_frame.language));
    drawText(m_painter, top, Qt::AlignRight, m_frame.date);
    m_y += 14;
    m_painter.setFont(sheetFont(9.5, true));
    m_painter.setPen(QColor(30, 60, 120));
    drawText(m_painter, QRectF(m_area.left(), m_y, m_area.width(), 14), Qt::AlignLeft, m_frame.heading);
    m_y += 16;
    m_bodyTop = m_y;
}
} // namespace tubrix::print
