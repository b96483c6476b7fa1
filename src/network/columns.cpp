/*
 * Describes the columns of the network's input and output tables and matches their units. Each
 * column carries a Dimension. unitOf gives the unit shown for a Dimension under the current
 * choices, unitNamed finds the unit a header names, and splitHeaderName and headerWithUnit take
 * apart and build headers such as 'Q (l/s)'. findColumn looks up column names without regard to
 * case.
 */
#include "network/columns.h"

#include <algorithm>
#include <cctype>

namespace tubrix::network {

namespace {

using units::Magnitud;

std::optional<Magnitud> magnitudeOf(Dimension dimension)
{
    // Only dimensions with a unit table map to a Magnitud. Stress and Percent are handled
    // separately by the callers, and None has no unit.
    switch (dimension) {
    case Dimension::Discharge: return Magnitud::Caudal;
    case Dimension::Width: return Magnitud::Geometria;
    case Dimension::Level: return Magnitud::Calado;
    case Dimension::Slope: return Magnitud::Pendiente;
    case Dimension::Velocity: return Magnitud::Velocidad;
    default: return std::nullopt;
    }
}

// The two stress units: N/m2 with metric lengths, lbf/ft2 with US ones.
constexpr double kLbfPerFt2 = 0.020885434233;

bool sameName(std::string_view a, std::string_view b)
{
    // Lengths must match first, then bytes are compared after std::tolower, so 'qmin' finds Qmin.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

ColumnUnit unitOf(Dimension dimension, const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    if (const std::optional<Magnitud> m = magnitudeOf(dimension)) {
        // The current choice for the magnitude is looked up and dereferenced without a check, so
        // it must exist in the tables.
        const units::Unidad* unit = tables.find(*m, current[*m]);
        return {unit->Nombre, unit->Factor};
    }
    // Stress follows the current units through stressUnit rather than through a table of its own.
    if (dimension == Dimension::Stress) {
        const units::StressUnit stress = units::stressUnit(current);
        return {std::string(stress.name), stress.factor};
    }
    if (dimension == Dimension::Percent)
        return {"%", 1};
    // None gives an empty unit, which headerWithUnit writes as the bare name.
    return {};
}

std::optional<ColumnUnit> unitNamed(Dimension dimension, std::string_view symbol, const units::TablasUnidades& tables)
{
    symbol = trimmed(symbol);
    if (const std::optional<Magnitud> m = magnitudeOf(dimension)) {
        // Units are numbered from 1 to NumUnidades. Both sides are compared trimmed and
        // case-sensitive, and the table's own spelling is returned.
        for (int k = 1; k <= tables.NumUnidades(*m); ++k)
            if (const units::Unidad* unit = tables.find(*m, k); unit && trimmed(unit->Nombre) == symbol)
                return ColumnUnit{unit->Nombre, unit->Factor};
        return std::nullopt;
    }
    if (dimension == Dimension::Stress) {
        // ASCII spellings are accepted, but the symbol returned is the superscript form, so
        // headers written back use that form.
        if (symbol == "N/m²" || symbol == "N/m2" || symbol == "Pa")
            return ColumnUnit{"N/m²", 1};
        if (symbol == "lbf/ft²" || symbol == "lbf/ft2")
            return ColumnUnit{"lbf/ft²", kLbfPerFt2};
        return std::nullopt;
    }
    if (dimension == Dimension::Percent && symbol == "%")
        return ColumnUnit{"%", 1};
    return std::nullopt;
}

HeaderName splitHeaderName(std::string_view cell)
{
    cell = trimmed(cell);
    // A unit is split off only from a trailing parenthesis, using the last '(': 'drop (a) (m)'
    // gives the name 'drop (a)' and the unit 'm'.
    if (cell.ends_with(')')) {
        const size_t open = cell.rfind('(');
        // A cell that starts with '(', or has nothing before or inside the parentheses, such as
        // '(m)' or 'Q ()', is kept whole as a name without a unit.
        if (open != std::string_view::npos && open > 0) {
            const std::string_view name = trimmed(cell.substr(0, open));
            // size - open - 2 leaves out both parentheses: for 'Q (l/s)', open is 2 and the unit
            // is the 3 characters after it.
            const std::string_view unit = trimmed(cell.substr(open + 1, cell.size() - open - 2));
            if (!name.empty() && !unit.empty())
                return {std::string(name), std::string(unit)};
        }
    }
    return {std::string(cell), std::nullopt};
}

std::string headerWithUnit(std::string_view name, const ColumnUnit& unit)
{
    if (unit.symbol.empty())
        return std::string(name);
    return std::string(name) + " (" + unit.symbol + ")";
}

const std::vector<ColumnDefinition>& reachInputColumns()
{
    // Each column's Dimension decides its unit through unitOf: length and the inverts use the
    // level unit, and kb and WN use the geometry unit.
    static const std::vector<ColumnDefinition> columns = {
        {"id", Dimension::None},        {"from", Dimension::None},       {"to", Dimension::None},
        {"length", Dimension::Level},   {"Q", Dimension::Discharge},     {"pop", Dimension::None},
        {"Qmin", Dimension::Discharge}, {"n", Dimension::None},          {"kb", Dimension::Width},
        {"WN", Dimension::Width},       {"invert_up", Dimension::Level}, {"invert_down", Dimension::Level},
    };
    return columns;
}

const std::vector<ColumnDefinition>& nodeInputColumns()
{
    static const std::vector<ColumnDefinition> columns = {{"id", Dimension::None}, {"ground", Dimension::Level}};
    return columns;
}

const std::vector<ColumnDefinition>& reachOutputColumns()
{
    // HN is a Width, so it shares the geometry unit with WN. PorcY is in percent, tau and tau_min
    // are in the stress unit, and P, QQll and flags have no unit.
    static const std::vector<ColumnDefinition> columns = {
        {"id", Dimension::None},         {"from", Dimension::None},
        {"to", Dimension::None},         {"length", Dimension::Level},
        {"P", Dimension::None},          {"Q", Dimension::Discharge},
        {"Qmin", Dimension::Discharge},  {"WN", Dimension::Width},
        {"HN", Dimension::Width},        {"slope", Dimension::Slope},
        {"ground_up", Dimension::Level}, {"ground_down", Dimension::Level},
        {"invert_up", Dimension::Level}, {"invert_down", Dimension::Level},
        {"crown_up", Dimension::Level},  {"crown_down", Dimension::Level},
        {"cover_up", Dimension::Level},  {"cover_down", Dimension::Level},
        {"drop_up", Dimension::Level},   {"y", Dimension::Level},
        {"PorcY", Dimension::Percent},   {"v", Dimension::Velocity},
        {"tau", Dimension::Stress},      {"y_min", Dimension::Level},
        {"v_min", Dimension::Velocity},  {"tau_min", Dimension::Stress},
        {"QQll", Dimension::None},       {"flags", Dimension::None},
    };
    return columns;
}

const std::vector<ColumnDefinition>& nodeOutputColumns()
{
    static const std::vector<ColumnDefinition> columns = {{"id", Dimension::None},
                                                          {"ground", Dimension::Level},
                                                          {"invert", Dimension::Level},
                                                          {"depth", Dimension::Level},
                                                          {"drop", Dimension::Level}};
    return columns;
}

const ColumnDefinition* findColumn(const std::vector<ColumnDefinition>& columns, std::string_view name)
{
    for (const ColumnDefinition& column : columns)
        if (sameName(column.name, name))
            return &column;
    return nullptr;
}

} // namespace tubrix::network
