#include "network/result_tables.h"

#include "text/csv_cell.h"

#include <cctype>
#include <cmath>
#include <set>

namespace tubrix::network {

namespace {

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Cell number(double value, const ColumnUnit& unit)
{
    if (!std::isfinite(value))
        return std::monostate{};
    return value * unit.factor;
}

std::string joined(const std::vector<std::string>& flags)
{
    std::string text;
    for (const std::string& flag : flags)
        text += (text.empty() ? "" : ";") + flag;
    return text;
}

// The design's columns, then the input's carried ones under names of their
// own.
void addColumns(OutputTable& table, const std::vector<ColumnSpec>& design, const Table* input, bool manholes,
                const OutputUnits& units, std::vector<int>& carriedIndex)
{
    std::set<std::string> taken;
    for (const ColumnSpec& column : design) {
        table.names.emplace_back(column.name);
        table.units.push_back(unitOf(column.dimension, units.tables, units.current));
        taken.insert(lowered(std::string(column.name)));
    }
    table.designColumns = table.names.size();
    if (!input)
        return;
    for (int k = 0; k < static_cast<int>(input->names.size()); ++k) {
        std::string name = carriedName(input->names[k], manholes);
        if (name.empty())
            continue;
        for (int n = 2; taken.count(lowered(name)); ++n)
            name = carriedName(input->names[k], manholes) + "_" + std::to_string(n);
        taken.insert(lowered(name));
        table.names.push_back(name);
        const HeaderName header = splitHeaderName(input->names[k]);
        table.units.push_back({header.unit.value_or(""), 1});
        carriedIndex.push_back(k);
    }
}

void addCarried(std::vector<Cell>& row, const Table* input, size_t inputRow, const std::vector<int>& carriedIndex)
{
    for (int k : carriedIndex) {
        const std::vector<std::string>& cells = input->rows[inputRow];
        const size_t column = static_cast<size_t>(k);
        if (column < cells.size() && !cells[column].empty())
            row.emplace_back(cells[column]);
        else
            row.emplace_back(std::monostate{});
    }
}

nlohmann::ordered_json rowsJson(const OutputTable& table)
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const std::vector<Cell>& row : table.rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (size_t k = 0; k < row.size(); ++k) {
            if (const double* value = std::get_if<double>(&row[k]))
                object[table.names[k]] = *value;
            else if (const std::string* text = std::get_if<std::string>(&row[k]))
                object[table.names[k]] = *text;
            else
                object[table.names[k]] = nullptr;
        }
        rows.push_back(std::move(object));
    }
    return rows;
}

} // namespace

std::string carriedName(const std::string& inputHeader, bool manholes)
{
    const std::string name = splitHeaderName(inputHeader).name;
    // The outputs' own columns stand for these: the same ids, and what a
    // reach is given is kept as given. The inflows Q and Qmin are not: the
    // outputs' are cumulative.
    static const std::set<std::string> reachOwn = {"id", "from", "to", "length", "wn", "invert_up", "invert_down"};
    static const std::set<std::string> nodeOwn = {"id", "ground"};
    if ((manholes ? nodeOwn : reachOwn).count(lowered(name)))
        return {};
    if (findColumn(manholes ? nodeOutputColumns() : reachOutputColumns(), name))
        return name + "_in";
    return name;
}

OutputTable reachTable(const Table& input, const NetworkInput& network, const DesignResult& result,
                       const OutputUnits& units)
{
    OutputTable table;
    std::vector<int> carried;
    addColumns(table, reachOutputColumns(), &input, false, units, carried);
    const std::vector<ColumnUnit>& u = table.units;
    for (size_t k = 0; k < result.reaches.size(); ++k) {
        const ReachInput& in = network.reaches[k];
        const ReachResult& r = result.reaches[k];
        std::vector<Cell> row = {in.id,
                                 in.from,
                                 in.to,
                                 number(r.length, u[3]),
                                 number(r.P, u[4]),
                                 number(r.Q, u[5]),
                                 number(r.Qmin, u[6]),
                                 number(r.WN, u[7]),
                                 number(r.HN, u[8]),
                                 number(r.slope, u[9]),
                                 number(r.groundUp, u[10]),
                                 number(r.groundDown, u[11]),
                                 number(r.invertUp, u[12]),
                                 number(r.invertDown, u[13]),
                                 number(r.crownUp, u[14]),
                                 number(r.crownDown, u[15]),
                                 number(r.coverUp, u[16]),
                                 number(r.coverDown, u[17]),
                                 number(r.dropUp, u[18]),
                                 number(r.y, u[19]),
                                 number(r.PorcY, u[20]),
                                 number(r.v, u[21]),
                                 number(r.tau, u[22]),
                                 number(r.yMin, u[23]),
                                 number(r.vMin, u[24]),
                                 number(r.tauMin, u[25]),
                                 number(r.QQll, u[26]),
                                 joined(r.flags)};
        addCarried(row, &input, network.reachRows[k], carried);
        table.rows.push_back(std::move(row));
    }
    return table;
}

OutputTable nodeTable(const Table* input, const NetworkInput& network, const DesignResult& result,
                      const OutputUnits& units)
{
    OutputTable table;
    std::vector<int> carried;
    addColumns(table, nodeOutputColumns(), input, true, units, carried);
    const std::vector<ColumnUnit>& u = table.units;
    for (size_t n = 0; n < result.nodes.size(); ++n) {
        const NodeResult& node = result.nodes[n];
        std::vector<Cell> row = {network.nodes[n].id, number(node.ground, u[1]), number(node.invert, u[2]),
                                 number(node.depth, u[3]), number(node.drop, u[4])};
        if (input)
            addCarried(row, input, network.nodeRows[n], carried);
        table.rows.push_back(std::move(row));
    }
    return table;
}

void writeCsv(std::ostream& out, const OutputTable& table, char separator, const sheet::NumberFormat& decimal)
{
    for (size_t k = 0; k < table.names.size(); ++k)
        out << (k ? std::string(1, separator) : "")
            << text::csvCell(headerWithUnit(table.names[k], table.units[k]), separator);
    out << '\n';
    for (const std::vector<Cell>& row : table.rows) {
        for (size_t k = 0; k < row.size(); ++k) {
            if (k)
                out << separator;
            if (const double* value = std::get_if<double>(&row[k]))
                out << text::csvCell(sheet::generalNumberText(*value, decimal), separator);
            else if (const std::string* text = std::get_if<std::string>(&row[k]))
                out << text::csvCell(*text, separator);
        }
        out << '\n';
    }
}

nlohmann::ordered_json networkJson(const OutputTable& reaches, const OutputTable& nodes, bool allHold)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    nlohmann::ordered_json unitsJson = nlohmann::ordered_json::object();
    for (const OutputTable* table : {&reaches, &nodes})
        for (size_t k = 0; k < table->designColumns; ++k)
            if (!table->units[k].symbol.empty())
                unitsJson[table->names[k]] = table->units[k].symbol;
    json["units"] = std::move(unitsJson);
    json["allHold"] = allHold;
    json["reaches"] = rowsJson(reaches);
    json["nodes"] = rowsJson(nodes);
    return json;
}

} // namespace tubrix::network
