#pragma once
// A table of many rows over as many pages as it needs: its heading and the
// header of its columns on every page ("(continued)" after the first), the
// rows in a small type on light stripes, marked rows on a red tint with
// their last cell in red. Columns are as wide as their widest text; texts
// are left-aligned and cut short with "…" where the page is too narrow,
// numbers right-aligned and never cut. Which columns a page holds is for
// the caller to choose (chooseColumns), before the rows are drawn.

#include "print/page_writer.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace tubrix::print {

struct GridColumn {
    QString name;      // the header's first line
    QString qualifier; // its second line ("up", "min"); may be empty
    QString unit;      // its third line, "(m)"; may be empty
    bool text = false; // left-aligned, cut short where too wide
    double width = 0;  // set by measureGrid
    int rank = 0;      // the lower, the longer kept where the page is narrow
};

struct GridRow {
    std::vector<QString> cells; // one per column
    bool marked = false;
};

// The row `k` of `count`, with a cell for every column.
using GridRows = std::function<GridRow(size_t k)>;

// Sets every column's width from its header and its cells (all `count`
// rows are read once).
void measureGrid(std::vector<GridColumn>& columns, size_t count, const GridRows& rows, const QPaintDevice* device);

// Cuts the widths of text columns down, in proportion and to no less than
// a third of what they want, until the columns fit `width` side by side
// or the texts can give no more.
void shrinkTexts(std::vector<GridColumn>& columns, double width);

// The columns that fit `width` side by side: the texts cut down first,
// then those of the highest rank left out. Returns the indices kept, in
// their order; `left` receives those left out.
std::vector<size_t> chooseColumns(std::vector<GridColumn>& columns, double width, std::vector<size_t>& left);

// Draws the heading, a paragraph under it on the first page (may be empty)
// and the rows from where the page writer stands, breaking pages as they
// fill; on every new page the heading "(continued)" and the header again.
void drawGrid(PageWriter& page, QPainter& painter, const QString& heading, const QString& continued, const QString& key,
              const std::vector<GridColumn>& columns, size_t count, const GridRows& rows);

} // namespace tubrix::print
