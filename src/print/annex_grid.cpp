/*
 * Lays out and draws the annex's grids. measureGrid sets each column's width from its header and
 * its widest cells; shrinkTexts and chooseColumns fit the columns to a width by narrowing text
 * columns and dropping ranked ones; drawGrid paints the heading, header and rows across pages.
 * Rows come from a GridRows callback by index, called once per row in measuring and again in
 * drawing. A column's width includes the gap kCellGap to the next column, which drawing subtracts
 * back, so measureGrid must set the widths before they are fitted or drawn.
 */
#include "print/annex_grid.h"

#include "print/page_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace tubrix::print {

namespace {

// Point size of the cells and the header.
constexpr double kPoints = 6.5;
constexpr double kRowHeight = 9.5;
constexpr double kHeaderLine = 8;
constexpr double kCellGap = 5; // between columns
// Texts kept for measuring a column exactly: the widest by their advance
// in the cells' font, a quick measure that may differ from the laid-out
// width by a hair.
constexpr size_t kMeasured = 12;

constexpr size_t kLastTogether = 3; // rows a table never ends a page with fewer of

const QColor kHeaderColor(30, 60, 120);
const QColor kStripe(244, 246, 250);
const QColor kMarkedFill(253, 226, 222);
const QColor kMarkedText(170, 30, 20);

// The texts of a column with the greatest advances, each once.
class Widest {
  public:
    // When the list is full, a text no wider than the narrowest kept is ignored; a text already
    // kept is not added again. Insertion keeps the widest first, after any equal advances, and a
    // twelve-plus-first entry drops the narrowest.
    void add(const QString& text, double advance)
    {
        if (m_texts.size() == kMeasured && advance <= m_texts.back().first)
            return;
        for (const auto& kept : m_texts)
            if (kept.second == text)
                return;
        const auto at = std::find_if(m_texts.begin(), m_texts.end(), [&](const auto& t) { return t.first < advance; });
        m_texts.insert(at, {advance, text});
        if (m_texts.size() > kMeasured)
            m_texts.pop_back();
    }
    const std::vector<std::pair<double, QString>>& texts() const { return m_texts; }

  private:
    std::vector<std::pair<double, QString>> m_texts; // the widest first
};

// A header is one line for the name, plus one for a qualifier and one for a unit where any column
// has them; the tallest column sets the height, with 3 points below for the rule.
double headerHeight(const std::vector<GridColumn>& columns)
{
    int lines = 1;
    for (const GridColumn& c : columns)
        lines = std::max(lines, 1 + !c.qualifier.isEmpty() + !c.unit.isEmpty());
    return lines * kHeaderLine + 3;
}

void drawHeader(PageWriter& page, QPainter& painter, const std::vector<GridColumn>& columns, double height)
{
    const QRectF area = page.area();
    const double top = page.y();
    const QFont bold = sheetFont(kPoints, true), plain = sheetFont(kPoints);
    double x = area.left();
    for (const GridColumn& c : columns) {
        // Text columns align left and numbers right, in the header as in the rows.
        const int align = (c.text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop;
        double y = top;
        const double w = c.width - kCellGap;
        painter.setPen(kHeaderColor);
        painter.setFont(bold);
        drawText(painter, QRectF(x, y, w, kHeaderLine), align, c.name);
        y += kHeaderLine;
        painter.setFont(plain);
        if (!c.qualifier.isEmpty()) {
            painter.setFont(bold);
            drawText(painter, QRectF(x, y, w, kHeaderLine), align, c.qualifier);
            painter.setFont(plain);
            y += kHeaderLine;
        }
        // Units on the last line, in a row across the header.
        if (!c.unit.isEmpty())
            drawText(painter, QRectF(x, top + height - 3 - kHeaderLine, w, kHeaderLine), align, c.unit);
        x += c.width;
    }
    painter.setPen(QPen(QColor(150, 160, 180), 0.6));
    // The rule ends at the last column's right edge, less its gap.
    painter.drawLine(QPointF(area.left(), top + height - 1), QPointF(x - kCellGap, top + height - 1));
    page.advance(height);
}

} // namespace

void measureGrid(std::vector<GridColumn>& columns, size_t count, const GridRows& rows, const QPaintDevice* device)
{
    const QFont bold = sheetFont(kPoints, true), plain = sheetFont(kPoints);
    // Advances are taken with the font as laid out on the device; only the kept widest texts are
    // then measured exactly with textWidth.
    const QFontMetricsF metrics(layoutFont(plain, device));
    std::vector<Widest> widest(columns.size());
    for (size_t k = 0; k < count; ++k) {
        const GridRow row = rows(k);
        // Cells beyond the columns are ignored; a short row leaves its missing columns to the
        // header's width.
        for (size_t c = 0; c < columns.size() && c < row.cells.size(); ++c)
            widest[c].add(row.cells[c], metrics.horizontalAdvance(row.cells[c]));
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        GridColumn& column = columns[c];
        double width = std::max({textWidth(column.name, bold, device), textWidth(column.qualifier, bold, device),
                                 textWidth(column.unit, plain, device)});
        // A marked row's cells are as wide as any: the same type.
        for (const auto& [advance, text] : widest[c].texts())
            width = std::max(width, textWidth(text, plain, device));
        // One point of slack on top of the gap.
        column.width = width + kCellGap + 1;
    }
}

// Only text columns narrow, each by the same share of two thirds of its width. With a total of 500
// for 440 and text columns of 150 and 60: give is 140, share is 60/140, and they become about 107
// and 43, a total of 440. When even two thirds is not enough, share is capped at 1 and the total
// stays over the width.
void shrinkTexts(std::vector<GridColumn>& columns, double width)
{
    double total = 0, give = 0;
    for (const GridColumn& c : columns) {
        total += c.width;
        if (c.text)
            give += c.width * 2 / 3;
    }
    if (total <= width || give <= 0)
        return;
    const double share = std::min(1.0, (total - width) / give);
    for (GridColumn& c : columns)
        if (c.text)
            c.width -= c.width * 2 / 3 * share;
}

// Returns the kept column indices in order and fills left with the dropped ones, sorted; kept
// columns get their narrowed widths.
std::vector<size_t> chooseColumns(std::vector<GridColumn>& columns, double width, std::vector<size_t>& left)
{
    std::vector<size_t> kept(columns.size());
    std::iota(kept.begin(), kept.end(), size_t{0});
    left.clear();
    const auto total = [&] {
        double sum = 0;
        for (size_t k : kept)
            sum += columns[k].width;
        return sum;
    };
    // Out first the highest rank, the rightmost of equal ones.
    const auto dropOne = [&](int aboveRank) {
        // With this comparison the maximum is the highest rank, and among equal ranks the largest
        // index, the rightmost.
        const auto worst = std::max_element(kept.begin(), kept.end(), [&](size_t a, size_t b) {
            return columns[a].rank < columns[b].rank || (columns[a].rank == columns[b].rank && a < b);
        });
        // Stops when no kept column ranks above the threshold, or when only one column is left.
        if (worst == kept.end() || columns[*worst].rank <= aboveRank || kept.size() <= 1)
            return false;
        left.push_back(*worst);
        kept.erase(worst);
        return true;
    };
    // The columns that may go, then the texts cut short, then any.
    while (total() > width + 1e-9 && dropOne(0)) {
    }
    // The narrowing works on a copy of the kept columns, so dropped widths do not count; the
    // results are copied back by position.
    std::vector<GridColumn> shown;
    for (size_t k : kept)
        shown.push_back(columns[k]);
    shrinkTexts(shown, width);
    for (size_t n = 0; n < kept.size(); ++n)
        columns[kept[n]].width = shown[n].width;
    while (total() > width + 1e-9 && dropOne(-1)) {
    }
    std::sort(left.begin(), left.end());
    return kept;
}

void drawGrid(PageWriter& page, QPainter& painter, const QString& heading, const QString& continued, const QString& key,
              const std::vector<GridColumn>& columns, size_t count, const GridRows& rows)
{
    const double header = headerHeight(columns);
    const QFont font = sheetFont(kPoints);
    const QPaintDevice* device = painter.device();
    const QFontMetricsF metrics(layoutFont(font, device));

    // The heading, the key and the header with a few rows, or all on the
    // next page.
    page.ensure(40 + header + 3 * kRowHeight);
    page.paragraph(heading, sheetFont(11, true), QColor(10, 10, 10), 2);
    if (!key.isEmpty())
        page.paragraph(key, sheetFont(7), QColor(60, 60, 60), 4);
    drawHeader(page, painter, columns, header);

    painter.setFont(font);
    for (size_t k = 0; k < count; ++k) {
        const int before = page.page();
        // The last few rows go over together rather than one alone.
        const size_t left = count - k;
        // With more than three rows left, room for one is asked; with three or fewer, room for all
        // of them, so with two left and room for one, both go to the next page.
        page.ensure(kRowHeight * static_cast<double>(left <= kLastTogether ? left : 1));
        // A page break is seen by the page number changing; the continued heading and the header
        // are then drawn again.
        if (page.page() != before) {
            page.paragraph(continued, sheetFont(11, true), QColor(10, 10, 10), 4);
            drawHeader(page, painter, columns, header);
            painter.setFont(font);
        }
        const GridRow row = rows(k);
        const QRectF area = page.area();
        const double y = page.y();
        double right = area.left();
        for (const GridColumn& c : columns)
            right += c.width;
        right -= kCellGap;
        // A marked row's tint takes the place of the stripe; odd rows are striped, and either fill
        // reaches 2 points past each side.
        if (row.marked)
            painter.fillRect(QRectF(area.left() - 2, y, right - area.left() + 4, kRowHeight), kMarkedFill);
        else if (k % 2 == 1)
            painter.fillRect(QRectF(area.left() - 2, y, right - area.left() + 4, kRowHeight), kStripe);
        double x = area.left();
        for (size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
            const GridColumn& column = columns[c];
            const double w = column.width - kCellGap;
            const bool last = c + 1 == columns.size();
            // In a marked row only the last cell is drawn in the marked colour.
            painter.setPen(row.marked && last ? kMarkedText : QColor(20, 20, 20));
            QString cell = row.cells[c];
            // Only text cells are cut with an ellipsis, with half a point of tolerance; numbers
            // are drawn whole.
            if (column.text && metrics.horizontalAdvance(cell) > w + 0.5)
                cell = metrics.elidedText(cell, Qt::ElideRight, w);
            drawText(painter, QRectF(x, y, w, kRowHeight),
                     (column.text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cell);
            x += column.width;
        }
        page.advance(kRowHeight);
    }
}

} // namespace tubrix::print
