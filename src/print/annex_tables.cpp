// The annex's reach and manhole tables: every row of the design, the
// columns that fit the page, flagged rows marked.

#include "print/annex_grid.h"
#include "print/annex_parts.h"

#include <algorithm>
#include <cmath>

namespace tubrix::print {

namespace {

using network::Cell;

// How long a column is kept where the page is narrow: the lower, the
// longer. What identifies a reach, its size, slope and flags stay; what
// follows from other columns (HN, the crowns) goes first.
int reachRank(std::string_view name)
{
    static const std::pair<std::string_view, int> ranks[] = {
        {"id", 0},        {"from", 0},        {"to", 0},       {"length", 1},     {"P", 3},         {"Q", 0},
        {"Qmin", 2},      {"WN", 0},          {"HN", 8},       {"slope", 0},      {"ground_up", 2}, {"ground_down", 2},
        {"invert_up", 1}, {"invert_down", 1}, {"crown_up", 7}, {"crown_down", 7}, {"cover_up", 2},  {"cover_down", 2},
        {"drop_up", 2},   {"y", 4},           {"PorcY", 3},    {"v", 1},          {"tau", 5},       {"y_min", 8},
        {"v_min", 2},     {"tau_min", 3},     {"QQll", 4},     {"flags", 0},
    };
    for (const auto& [column, rank] : ranks)
        if (column == name)
            return rank;
    return 9;
}

// "ground_up" headed "ground" over "up".
GridColumn columnOf(const std::string& name, const network::ColumnUnit& unit, bool text, int rank)
{
    GridColumn c;
    const size_t cut = name.find('_');
    c.name = qs(name.substr(0, cut));
    if (cut != std::string::npos)
        c.qualifier = qs(name.substr(cut + 1));
    c.unit = unitCaption(unit);
    c.text = text;
    c.rank = rank;
    return c;
}

QString cellText(const Cell& cell, int decimals, const sheet::NumberFormat& format)
{
    if (const double* value = std::get_if<double>(&cell))
        return qs(annexNumber(*value, decimals, format));
    if (const std::string* text = std::get_if<std::string>(&cell))
        return qs(*text);
    return QStringLiteral("—");
}

// The columns of `table`'s design part and the rows as the grid draws them.
struct Grid {
    std::vector<GridColumn> columns;
    std::vector<int> decimals;
};

// A population is a whole number of people, a length is measured to the
// centimetre; other columns by their unit.
int decimalsOf(const network::ColumnDefinition& entry, const network::ColumnUnit& unit)
{
    if (entry.name == "P")
        return 0;
    const int decimals = annexDecimals(entry.dimension, unit);
    return entry.name == "length" ? std::max(decimals - 1, 0) : decimals;
}

GridRow rowOf(const network::OutputTable& table, const Grid& grid, const std::vector<size_t>& kept, size_t k,
              const sheet::NumberFormat& format, std::vector<Cell>& cells)
{
    table.fill(k, cells);
    GridRow row;
    for (size_t c : kept)
        row.cells.push_back(cellText(cells[c], grid.decimals[c], format));
    return row;
}

// The names of the columns left out, "HN, crown_up".
std::string namesOf(const network::OutputTable& table, const std::vector<size_t>& left)
{
    std::string names;
    for (size_t c : left)
        names += (names.empty() ? "" : ", ") + table.names[c];
    return names;
}

} // namespace

void paintReachTable(PageWriter& page, QPainter& painter, const AnnexDocument& document)
{
    const AnnexSource& source = document.source;
    const network::OutputTable& table = document.reaches;
    const std::vector<network::ColumnDefinition>& entries = network::reachOutputColumns();
    Grid grid;
    for (size_t c = 0; c < table.designColumns; ++c) {
        grid.columns.push_back(columnOf(table.names[c], table.units[c], table.texts[c], reachRank(table.names[c])));
        grid.decimals.push_back(decimalsOf(entries[c], table.units[c]));
    }
    // Measured on every column, then cut to the page.
    std::vector<size_t> all(grid.columns.size());
    for (size_t c = 0; c < all.size(); ++c)
        all[c] = c;
    std::vector<Cell> cells;
    measureGrid(
        grid.columns, table.rowCount, [&](size_t k) { return rowOf(table, grid, all, k, source.format, cells); },
        painter.device());
    std::vector<size_t> left;
    const std::vector<size_t> kept = chooseColumns(grid.columns, page.area().width(), left);
    std::vector<GridColumn> shown;
    for (size_t c : kept)
        shown.push_back(grid.columns[c]);

    const sheet::Language language = source.language;
    const QString heading = annexQs(AnnexText::Reaches, language);
    const QString key = left.empty() ? annexQs(AnnexText::ReachesKeyAll, language)
                                     : qs(annexFilled(AnnexText::ReachesKey, language, {namesOf(table, left)}));
    drawGrid(page, painter, heading, qs(annexFilled(AnnexText::Continued, language, {heading.toStdString()})), key,
             shown, table.rowCount, [&](size_t k) {
                 GridRow row = rowOf(table, grid, kept, k, source.format, cells);
                 row.marked = !source.design.reaches[k].flags.empty();
                 return row;
             });
}

void paintManholeTable(PageWriter& page, QPainter& painter, const AnnexDocument& document)
{
    const AnnexSource& source = document.source;
    const network::OutputTable& table = document.manholes;
    const std::vector<network::ColumnDefinition>& entries = network::nodeOutputColumns();
    Grid grid;
    for (size_t c = 0; c < table.designColumns; ++c) {
        grid.columns.push_back(columnOf(table.names[c], table.units[c], table.texts[c], 0));
        grid.decimals.push_back(decimalsOf(entries[c], table.units[c]));
    }
    // The marks a manhole earns: a drop manhole, deeper than the limit.
    grid.columns.push_back(columnOf("flags", {}, true, 0));
    const network::DesignOptions& o = source.options;
    const auto marks = [&](size_t n) {
        const network::NodeResult& node = source.design.nodes[n];
        std::string text;
        if (node.drop > o.maxDrop + 1e-9)
            text = network::flag::kDrop;
        if (node.depth > o.maxDepth + 1e-9)
            text += (text.empty() ? "" : ";") + std::string(network::flag::kDepth);
        return text;
    };
    std::vector<size_t> designColumns(table.designColumns);
    for (size_t c = 0; c < designColumns.size(); ++c)
        designColumns[c] = c;
    std::vector<Cell> cells;
    const GridRows rows = [&](size_t n) {
        GridRow row = rowOf(table, grid, designColumns, n, source.format, cells);
        const std::string mark = marks(n);
        row.cells.push_back(qs(mark));
        row.marked = !mark.empty();
        return row;
    };
    measureGrid(grid.columns, table.rowCount, rows, painter.device());
    // A narrow table, its columns a little apart; a long id is cut short.
    for (GridColumn& c : grid.columns)
        c.width += 10;
    shrinkTexts(grid.columns, page.area().width());

    const sheet::Language language = source.language;
    const QString heading = annexQs(AnnexText::Manholes, language);
    drawGrid(page, painter, heading, qs(annexFilled(AnnexText::Continued, language, {heading.toStdString()})),
             annexQs(AnnexText::ManholesKey, language), grid.columns, table.rowCount, rows);
}

} // namespace tubrix::print
