/*
 * Paints a sizing table's design onto the page: the heading lines, then the table of sizes with
 * the chosen row shaded, then the checks with failing verdicts in red, then the slope line. Both
 * tables go through drawGrid. It sizes each column from its widest cell and asks the PageWriter
 * for room before each row. The page's current y is the state they all share: every paragraph,
 * rule and row starts at it and moves it down, so the order of the calls is the order on the page.
 */
#include "print/design_block.h"

#include <algorithm>
#include <numeric>

namespace tubrix::print {

namespace {

constexpr double kPoints = 6.5;
constexpr double kCellGap = 6;
constexpr double kRowHeight = 11;

// A table of texts: column widths from what they hold, shrunk in proportion
// where the page is narrower; the first and last columns left-aligned, the
// numbers between them right-aligned.
// `failing` marks rows whose last cell says a check fails, drawn in red.
void drawGrid(PageWriter& page, QPainter& painter, const std::vector<std::vector<std::string>>& rows,
              std::optional<size_t> highlighted, bool headed, double gap = kCellGap,
              const std::vector<bool>& failing = {})
{
    const QRectF area = page.area();
    const QFont font = sheetFont(kPoints), bold = sheetFont(kPoints, true);
    const QPaintDevice* device = painter.device();
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    std::vector<double> widths(columns, 0);
    // Cells are measured in the bold font, since the header and chosen rows are bold, so a column
    // is wide enough for either font.
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], textWidth(qs(row[c]), bold, device) + gap);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Columns shrink by one factor: widths 120 and 80 on a 150-wide area give a total of 200, a
    // factor of 0.75, and widths 90 and 60.
    if (total > area.width())
        for (double& w : widths)
            w *= area.width() / total;

    for (size_t r = 0; r < rows.size(); ++r) {
        page.ensure(kRowHeight);
        const double y = page.y();
        const bool header = headed && r == 0;
        // `highlighted` counts data rows only; with a header row in front, chosen row 2 is grid
        // row 3.
        const bool chosen = highlighted && r == *highlighted + (headed ? 1 : 0);
        if (chosen)
            painter.fillRect(QRectF(area.left(), y, area.width(), kRowHeight), QColor(222, 234, 250));
        painter.setFont(header || chosen ? bold : font);
        painter.setPen(header ? QColor(30, 60, 120) : QColor(20, 20, 20));
        double x = area.left();
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // The last column is counted from the widest row, so a short row's last cell stays
            // right-aligned unless it reaches that column.
            const bool left = c == 0 || c + 1 == columns;
            // Each cell is half a gap narrower than its column, which leaves space before the next
            // column.
            const QRectF cell(x, y, widths[c] - gap / 2, kRowHeight);
            if (c + 1 == rows[r].size() && r < failing.size() && failing[r])
                painter.setPen(QColor(170, 30, 20));
            drawText(painter, cell, (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, qs(rows[r][c]));
            x += widths[c];
        }
        if (header) {
            painter.setPen(QPen(QColor(190, 195, 205), 0.5));
            painter.drawLine(QPointF(area.left(), y + kRowHeight), QPointF(area.right(), y + kRowHeight));
        }
        page.advance(kRowHeight);
    }
}

} // namespace

void paintDesignBlock(PageWriter& page, QPainter& painter, const reports::SizingTable& design)
{
    // With no lines, nothing is painted, even when rows or checks exist.
    if (design.lines.empty())
        return;
    // The heading with the lines under it, or all on the next page.
    page.ensure(60);
    page.advance(6);
    page.rule(4);
    page.paragraph(qs(design.lines.front()), sheetFont(11, true), QColor(10, 10, 10), 3);
    for (size_t k = 1; k < design.lines.size(); ++k)
        page.paragraph(qs(design.lines[k]), sheetFont(8, k + 1 == design.lines.size()), QColor(30, 30, 30), 1);
    page.advance(6);

    if (!design.rows.empty()) {
        page.ensure(4 * kRowHeight);
        page.paragraph(qs(design.sizesHeading), sheetFont(9, true), QColor(30, 60, 120), 2);
        // The heading goes first so that drawGrid, called with `headed`, draws it as the header
        // and offsets `chosenRow` past it.
        std::vector<std::vector<std::string>> rows = {design.heading};
        rows.insert(rows.end(), design.rows.begin(), design.rows.end());
        drawGrid(page, painter, rows, design.chosenRow, true);
        page.advance(8);
    }
    if (!design.checks.empty()) {
        page.ensure(3 * kRowHeight);
        page.paragraph(qs(design.checksHeading), sheetFont(9, true), QColor(30, 60, 120), 2);
        std::vector<std::vector<std::string>> rows;
        std::vector<bool> failing;
        for (const reports::SizingTable::CheckLine& c : design.checks) {
            // The verdict is the fifth and last cell, so it is the one turned red where the check
            // does not hold.
            rows.push_back({c.name, c.value, c.relation, c.limit, c.verdict});
            failing.push_back(!c.holds);
        }
        drawGrid(page, painter, rows, std::nullopt, false, 3 * kCellGap, failing);
        page.advance(4);
    }
    if (!design.slopeLine.empty())
        page.paragraph(qs(design.slopeLine), sheetFont(8, true), QColor(150, 40, 20), 3);
}

} // namespace tubrix::print
