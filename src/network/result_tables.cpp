/*
 * Turns a design result into output tables and writes them as CSV or JSON. addColumns sets an
 * OutputTable's names, units and text flags, and a fill callback builds one row on demand from the
 * network and the result, so the writers never hold all the rows at once. The callbacks keep the
 * network and the result by reference and the input table by reference or pointer, so all of these
 * must outlive the table's use. Input columns that are not the design's follow the design's
 * columns under unique names. Text reaches the sink through Buffered in pieces of about 64 KiB.
 */
#include "network/result_tables.h"

#include "text/csv_cell.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <set>

namespace tubrix::network {

namespace {

// Used to compare column names regardless of case.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A non-finite value gives an empty cell, which is written as nothing in CSV and as null in JSON.
// Otherwise the value is turned into the shown unit: 1.2 with a factor of 100 gives 120.
Cell number(double value, const ColumnUnit& unit)
{
    if (!std::isfinite(value))
        return std::monostate{};
    return value * unit.factor;
}

// Flags are joined with ";"; a reach with no flags gets an empty text.
std::string joined(const std::vector<std::string>& flags)
{
    std::string text;
    for (const std::string& flag : flags)
        text += (text.empty() ? "" : ";") + flag;
    return text;
}

// The design's columns, then the input's carried ones under names of their
// own.
void addColumns(OutputTable& table, const std::vector<ColumnDefinition>& design, const Table* input, bool manholes,
                const OutputUnits& units, std::vector<int>& carriedIndex)
{
    std::set<std::string> taken;
    static const std::set<std::string_view> texts = {"id", "from", "to", "flags"};
    for (const ColumnDefinition& column : design) {
        table.names.emplace_back(column.name);
        table.units.push_back(unitOf(column.dimension, units.tables, units.current));
        table.texts.push_back(texts.count(column.name) > 0);
        taken.insert(lowered(std::string(column.name)));
    }
    table.designColumns = table.names.size();
    if (!input)
        return;
    for (int k = 0; k < static_cast<int>(input->names.size()); ++k) {
        std::string name = carriedName(input->names[k], manholes);
        if (name.empty())
            continue;
        // Each try starts again from the base name, so the suffixes never pile up as in note_2_3.
        for (int n = 2; taken.count(lowered(name)); ++n)
            name = carriedName(input->names[k], manholes) + "_" + std::to_string(n);
        taken.insert(lowered(name));
        table.names.push_back(name);
        const HeaderName header = splitHeaderName(input->names[k]);
        table.units.push_back({header.unit.value_or(""), 1});
        table.texts.push_back(true);
        carriedIndex.push_back(k);
    }
}

// Carried cells are copied untrimmed; a missing or empty cell becomes an empty one.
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

// A row as one JSON object on one line.
std::string rowJson(const OutputTable& table, const std::vector<Cell>& row)
{
    // ordered_json keeps the columns' order. The names are unique, so no key is written twice.
    // dump(-1) puts the row on one line, and `replace` substitutes invalid UTF-8 rather than
    // throwing.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (size_t k = 0; k < row.size(); ++k) {
        if (const double* value = std::get_if<double>(&row[k]))
            object[table.names[k]] = *value;
        else if (const std::string* text = std::get_if<std::string>(&row[k]))
            object[table.names[k]] = *text;
        else
            object[table.names[k]] = nullptr;
    }
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Text gathered into pieces of about 64 KiB for the sink.
class Buffered {
  public:
    // The destructor flushes what remains, so the last text reaches the sink when the writer
    // returns. The sink is held by reference.
    explicit Buffered(const TextSink& sink) : m_sink(sink) {}
    ~Buffered() { flush(); }
    Buffered& operator<<(std::string_view text)
    {
        m_text += text;
        // The text is flushed once it reaches 65536 bytes, so a piece may be slightly larger than
        // that.
        if (m_text.size() >= (1u << 16))
            flush();
        return *this;
    }
    void flush()
    {
        if (!m_text.empty())
            m_sink(m_text);
        m_text.clear();
    }

  private:
    const TextSink& m_sink;
    std::string m_text;
};

} // namespace

// Returns an empty name for the reach or node columns the outputs already hold, so they are not
// carried twice. A name that matches another output column gets "_in", so X becomes X_in.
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
    // The row index k picks both network.reaches[k] and result.reaches[k], so the two lists must
    // align.
    table.rowCount = result.reaches.size();
    // The units and carried indexes are copied into the callback, so it does not depend on the
    // table object.
    table.fill = [&input, &network, &result, u = table.units, carried](size_t k, std::vector<Cell>& row) {
        const ReachInput& in = network.reaches[k];
        const ReachResult& r = result.reaches[k];
        // Each u index must match the place of its column in reachOutputColumns; a change to
        // either order needs the same change in the other.
        row = {in.id,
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
        // Also skips addCarried when the input has no carried columns.
        if (!carried.empty()) // a network made without a table has no rows to carry
            addCarried(row, &input, network.reachRows[k], carried);
    };
    return table;
}

// `input` may be null when there is no node table, and then only the design's columns are written.
OutputTable nodeTable(const Table* input, const NetworkInput& network, const DesignResult& result,
                      const OutputUnits& units)
{
    OutputTable table;
    std::vector<int> carried;
    addColumns(table, nodeOutputColumns(), input, true, units, carried);
    table.rowCount = result.nodes.size();
    table.fill = [input, &network, &result, u = table.units, carried](size_t n, std::vector<Cell>& row) {
        const NodeResult& node = result.nodes[n];
        // network.nodes, result.nodes and the order of nodeOutputColumns must align in the same
        // way as the reaches.
        row = {network.nodes[n].id, number(node.ground, u[1]), number(node.invert, u[2]), number(node.depth, u[3]),
               number(node.drop, u[4])};
        if (input && !carried.empty())
            addCarried(row, input, network.nodeRows[n], carried);
    };
    return table;
}

// The header row comes first, with each name joined to its unit by headerWithUnit. One row vector
// is reused for every row, and an empty cell writes nothing between its separators.
void writeCsv(const TextSink& sink, const OutputTable& table, char separator, const sheet::NumberFormat& decimal)
{
    Buffered out(sink);
    const std::string separatorText(1, separator);
    for (size_t k = 0; k < table.names.size(); ++k)
        out << (k ? separatorText : "") << text::csvCell(headerWithUnit(table.names[k], table.units[k]), separator);
    out << "\n";
    std::vector<Cell> row;
    for (size_t r = 0; r < table.rowCount; ++r) {
        table.fill(r, row);
        for (size_t k = 0; k < row.size(); ++k) {
            if (k)
                out << separatorText;
            if (const double* value = std::get_if<double>(&row[k]))
                out << text::csvCell(sheet::generalNumberText(*value, decimal), separator);
            else if (const std::string* cell = std::get_if<std::string>(&row[k]))
                out << text::csvCell(*cell, separator);
        }
        out << "\n";
    }
}

// Adapts a stream to the sink form.
void writeCsv(std::ostream& out, const OutputTable& table, char separator, const sheet::NumberFormat& decimal)
{
    writeCsv([&out](std::string_view text) { out << text; }, table, separator, decimal);
}

// The "units" object lists the design columns of both tables that have a symbol, and where both
// tables have the same name the node table's symbol is kept. It is followed by allHold, then the
// "reaches" and "nodes" arrays with one row per line.
void writeJson(const TextSink& sink, const OutputTable& reaches, const OutputTable& nodes, bool allHold)
{
    Buffered out(sink);
    nlohmann::ordered_json unitsJson = nlohmann::ordered_json::object();
    for (const OutputTable* table : {&reaches, &nodes})
        for (size_t k = 0; k < table->designColumns; ++k)
            if (!table->units[k].symbol.empty())
                unitsJson[table->names[k]] = table->units[k].symbol;
    out << "{\n  \"units\": " << unitsJson.dump() << ",\n  \"allHold\": " << (allHold ? "true" : "false");
    std::vector<Cell> row;
    for (const auto& [name, table] : {std::pair{"reaches", &reaches}, std::pair{"nodes", &nodes}}) {
        out << ",\n  \"" << name << "\": [";
        for (size_t r = 0; r < table->rowCount; ++r) {
            table->fill(r, row);
            out << (r ? ",\n    " : "\n    ") << rowJson(*table, row);
        }
        // An empty array is written as [].
        out << (table->rowCount ? "\n  ]" : "]");
    }
    out << "\n}\n";
}

} // namespace tubrix::network
