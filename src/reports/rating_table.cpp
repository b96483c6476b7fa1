/*
 * Builds a section's rating table and writes it as CSV. buildRatingTable converts the record to
 * calculation units, checks it, fills evenly spaced rows from engine::TablaElementos, then adds
 * marked rows through addMarkedRow. ratingColumns fixes the columns and their order.
 * ratingFactors, columnUnit, columnHeading and columnValue turn each calculation-unit value into
 * the shown units, and ratingTableCsv joins them.
 */
#include "reports/rating_table.h"

#include "engine/fault.h"
#include "engine/solvers.h"
#include "sheet/record_units.h"
#include "sheet/status_texts.h"
#include "sheet/validation.h"
#include "text/csv_cell.h"

#include <algorithm>

namespace tubrix::reports {

namespace {

// Puts the rows of the marked depths among the even ones; an even row at
// the same depth takes the mark instead.
void addMarkedRow(RatingTable& table, double y, std::string mark)
{
    const engine::ElementRow row = engine::ElementosHidraulicos(table.full, y);
    // A binary search, so the rows must already be in ascending depth.
    auto at = std::lower_bound(table.rows.begin(), table.rows.end(), row.y,
                               [](const RatingRow& r, double depth) { return r.elements.y < depth; });
    if (at != table.rows.end() && at->elements.y == row.y) {
        // Marks at the same depth join with a space in the order they are added, e.g. "yQmax yQll"
        // when both depths are equal.
        at->mark = at->mark.empty() ? mark : at->mark + " " + mark;
        return;
    }
    table.rows.insert(at, {row, std::move(mark)});
}

} // namespace

RatingOutcome buildRatingTable(const engine::HojaCalculo& shown, bool dischargeGiven,
                               const units::FactoresUnidad& factors, int points)
{
    RatingOutcome outcome;
    // Only the section, slope, discharge and friction fields are copied, so the conversion and the
    // checks see nothing else of the record.
    engine::HojaCalculo h;
    h.WN = shown.WN;
    h.n = shown.n;
    h.i = shown.i;
    h.Q = shown.Q;
    h.friction = shown.friction;
    h.kb = shown.kb;
    h.nu = shown.nu;
    // A failed conversion returns kBadData with no table.
    if (!sheet::toCalculationUnits(h, factors)) {
        outcome.status = std::string(sheet::status::kBadData);
        return outcome;
    }
    std::optional<sheet::Check> failed = sheet::validateSection(h);
    // Written as a negation so that a NaN discharge is refused too; without dischargeGiven, Q is
    // not checked.
    if (!failed && dischargeGiven && !(h.Q > 0))
        failed = sheet::Check::Discharge;
    if (failed) {
        // The message is built from the record as shown, not from the converted copy.
        outcome.status = sheet::checkStatus(*failed, shown);
        return outcome;
    }
    try {
        RatingTable table;
        const engine::Friction friction = engine::Friction::of(h);
        table.friction = h.friction;
        table.kb = h.kb;
        table.nu = h.nu;
        table.full = engine::SeccionLlena(h.WN, friction, h.i);
        table.peak = friction.maximum(h.WN, h.i);
        for (const engine::ElementRow& row : engine::TablaElementos(table.full, points))
            table.rows.push_back({row, {}});
        // Marks go in as yQmax, then yQll, then ycrit, which sets their order where depths
        // coincide.
        addMarkedRow(table, table.peak.y, "yQmax");
        addMarkedRow(table, table.full.yFull, "yQll");
        if (dischargeGiven) {
            const engine::SolverResult critical = engine::CaladoDesdeFroude(h.WN, h.Q, 1.0);
            // A critical depth that did not converge leaves ycrit empty and adds no row.
            if (critical.converged) {
                table.ycrit = critical.y;
                addMarkedRow(table, critical.y, "ycrit");
            }
        }
        outcome.table = std::move(table);
        outcome.status = std::string(sheet::status::kCalculated);
    } catch (const engine::EngineFault&) {
        outcome.status = std::string(sheet::status::kBadData);
    }
    return outcome;
}

const std::vector<RatingColumn>& ratingColumns()
{
    using R = engine::ElementRow;
    using enum units::Magnitud;
    // This order is the CSV's column order; tau keeps Ninguna but is scaled through its stress
    // flag.
    static const std::vector<RatingColumn> columns = {
        {"y", Calado, [](const R& r) { return r.y; }},
        {"y/HN", Ninguna, [](const R& r) { return r.yRatio; }},
        {"A", Area, [](const R& r) { return r.A; }},
        {"Pm", Geometria, [](const R& r) { return r.Pm; }},
        {"Rh", Geometria, [](const R& r) { return r.Rh; }},
        {"T", Calado, [](const R& r) { return r.T; }},
        {"v", Velocidad, [](const R& r) { return r.v; }},
        {"Q", Caudal, [](const R& r) { return r.Q; }},
        {"F", Ninguna, [](const R& r) { return r.F; }},
        {"E", Calado, [](const R& r) { return r.E; }},
        {"Q/Qll", Ninguna, [](const R& r) { return r.QRatio; }},
        {"v/vll", Ninguna, [](const R& r) { return r.vRatio; }},
        {"A/Amax", Ninguna, [](const R& r) { return r.ARatio; }},
        {"Rh/Rhll", Ninguna, [](const R& r) { return r.RhRatio; }},
        {"tau", Ninguna, [](const R& r) { return r.tau; }, true},
    };
    return columns;
}

RatingFactors ratingFactors(const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    // The stress factor comes from stressUnit, apart from the magnitude factors.
    return {units::refreshFactors(tables, current), units::stressUnit(current).factor};
}

std::string columnUnit(const RatingColumn& column, const units::TablasUnidades& tables,
                       const units::UnidadesActuales& current)
{
    // Stress is tested first because its magnitude is Ninguna, which would otherwise give no unit.
    if (column.stress)
        return std::string(units::stressUnit(current).name);
    if (column.magnitude == units::Magnitud::Ninguna)
        return {};
    return units::unitName(tables, current, column.magnitude);
}

std::string columnHeading(const RatingColumn& column, const units::TablasUnidades& tables,
                          const units::UnidadesActuales& current)
{
    const std::string unit = columnUnit(column, tables, current);
    return unit.empty() ? std::string(column.key) : std::string(column.key) + " (" + unit + ")";
}

double columnValue(const RatingColumn& column, const engine::ElementRow& row, const RatingFactors& factors)
{
    const double value = column.value(row);
    // The same order as columnUnit: a stress column is scaled even though its magnitude is
    // Ninguna.
    if (column.stress)
        return value * factors.stress;
    return column.magnitude == units::Magnitud::Ninguna ? value : value * factors.factors[column.magnitude];
}

std::string ratingTableCsv(const RatingTable& table, const units::TablasUnidades& tables,
                           const units::UnidadesActuales& current, const sheet::NumberFormat& format, char separator)
{
    const RatingFactors factors = ratingFactors(tables, current);
    auto cell = [separator](const std::string& text) { return text::csvCell(text, separator); };
    std::string out;
    // Every heading cell is followed by the separator, so the unquoted "mark" closes the header;
    // the 15 value columns make 16 cells a line.
    for (const RatingColumn& column : ratingColumns())
        out += cell(columnHeading(column, tables, current)) + separator;
    out += "mark\r\n";
    for (const RatingRow& row : table.rows) {
        for (const RatingColumn& column : ratingColumns())
            out += cell(sheet::generalNumberText(columnValue(column, row.elements, factors), format)) + separator;
        // The mark is the last cell, also passed through csvCell.
        out += cell(row.mark) + "\r\n";
    }
    return out;
}

} // namespace tubrix::reports
