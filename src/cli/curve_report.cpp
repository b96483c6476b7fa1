/*
 * Renders a rating table for the command line, as aligned text or as a JSON object. Both forms
 * walk reports::ratingColumns() for every row and take each cell from the row's elements scaled by
 * the factors of the current units. The text form first builds a grid of strings (a heading row,
 * then one row per depth with the row's mark as the last cell), measures each column in code
 * points, and right-aligns every cell except the mark. The JSON form puts the table's own values
 * first, then a "rows" array whose objects are keyed by column key.
 */
#include "cli/curve_report.h"

#include "reports/sheet_values.h"

#include "sheet/friction_laws.h"
#include "sheet/number_text.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace tubrix::cli {

std::string readableRatingTable(const reports::RatingTable& table, const units::TablasUnidades& tables,
                                const units::UnidadesActuales& current)
{
    // The factors by which columnValue turns each element into the shown unit.
    const reports::RatingFactors factors = reports::ratingFactors(tables, current);
    const sheet::NumberFormat point = sheet::NumberFormat::point();
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> heading;
    for (const reports::RatingColumn& column : reports::ratingColumns())
        heading.push_back(reports::columnHeading(column, tables, current));
    // The last column has no heading: it holds each row's mark.
    heading.emplace_back("");
    cells.push_back(heading);
    for (const reports::RatingRow& row : table.rows) {
        std::vector<std::string> line;
        for (const reports::RatingColumn& column : reports::ratingColumns())
            line.push_back(sheet::FormatoNumero(reports::columnValue(column, row.elements, factors), point));
        line.push_back(row.mark);
        cells.push_back(line);
    }
    // Display widths count code points, so that "A (m²)" lines up.
    auto columnsOf = [](const std::string& text) {
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); "m²" is three bytes
        // but two code points, so it counts as two columns.
        return static_cast<size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    // Every line has the heading's length, since both loops go over ratingColumns() and add one
    // mark cell.
    std::vector<size_t> widths(heading.size(), 0);
    for (const auto& line : cells)
        for (size_t k = 0; k < line.size(); ++k)
            widths[k] = std::max(widths[k], columnsOf(line[k]));
    std::string out;
    // Manning tables get no header line; for other laws kb is scaled into the geometry unit while
    // nu is always written in m²/s.
    if (table.friction != engine::FrictionLaw::Manning)
        out += "friction: " + std::string(sheet::frictionLawEntry(table.friction).key) +
               ", kb = " + sheet::generalNumberText(table.kb * factors.factors[units::Magnitud::Geometria], point) +
               " " + units::unitName(tables, current, units::Magnitud::Geometria) +
               ", nu = " + sheet::generalNumberText(table.nu, point) + " m²/s\n";
    for (const auto& line : cells) {
        std::string text;
        for (size_t k = 0; k < line.size(); ++k) {
            // The mark cell is written as it is, with no padding in front of it.
            if (k + 1 == line.size()) {
                text += line[k];
                break;
            }
            // Padding in front right-aligns the cell to its column's width, and two spaces
            // separate it from the next.
            text += std::string(widths[k] - columnsOf(line[k]), ' ') + line[k] + "  ";
        }
        // A row whose mark is empty would otherwise end with the two separating spaces of its last
        // number.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + '\n';
    }
    return out;
}

nlohmann::ordered_json ratingTableJson(const reports::RatingTable& table, const units::TablasUnidades& tables,
                                       const units::UnidadesActuales& current)
{
    const reports::RatingFactors factors = reports::ratingFactors(tables, current);
    nlohmann::ordered_json j;
    // Each SheetValue holds a variant, so each alternative is stored in the JSON with its own
    // type.
    for (const reports::SheetValue& entry : reports::ratingTableValues(table, tables, current))
        std::visit([&](const auto& value) { j[std::string(entry.key)] = value; }, entry.value);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const reports::RatingRow& row : table.rows) {
        nlohmann::ordered_json r;
        for (const reports::RatingColumn& column : reports::ratingColumns())
            r[std::string(column.key)] = reports::columnValue(column, row.elements, factors);
        // Only the rows that carry a mark get a "mark" key.
        if (!row.mark.empty())
            r["mark"] = row.mark;
        rows.push_back(r);
    }
    j["rows"] = rows;
    return j;
}

} // namespace tubrix::cli
