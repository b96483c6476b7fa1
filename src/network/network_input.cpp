/*
 * Reads a reach table, and a node table when there is one, into a NetworkInput. A TableReader maps
 * each header to one of the network's columns and its unit factor, and keeps the indexes of
 * unknown columns so they can be carried to the outputs; rows are then read cell by cell into
 * values in calculation units. Both readers add their faults to one list. Faults in the headers
 * stop the reading before any rows are read, and any fault left at the end turns the result into a
 * Refusal that joins them all. Without a node table, the manholes are the ones the reaches name.
 */
#include "network/network_input.h"

#include "network/columns.h"
#include "text/encoding.h"

#include <cmath>
#include <map>
#include <set>

namespace tubrix::network {

namespace {

// fault() keeps at most this many messages, and refusalOf then adds a note that there may be more.
constexpr size_t kMostFaults = 20;

// Where each of the network's columns is in a table, and in which unit.
struct ColumnPlace {
    // Stays -1 only until set; each stored place holds a real column index.
    int index = -1;
    double factor = 1; // shown = calculation value × factor
};

class TableReader {
  public:
    // Each header's name, without its unit, is looked up among the entries, and an unknown column
    // is kept by index to be carried. The factor starts as the current unit's, and is replaced by
    // the header's own unit where one is named and known. With a header unit of factor 100, a cell
    // of 250 reads as 2.5.
    TableReader(const Table& table, const std::vector<ColumnDefinition>& entries, const InputUnits& units,
                std::vector<std::string>& faults)
        : m_table(table), m_faults(faults)
    {
        std::map<std::string, int> seen;
        for (int k = 0; k < static_cast<int>(table.names.size()); ++k) {
            const HeaderName header = splitHeaderName(table.names[k]);
            const ColumnDefinition* entry = findColumn(entries, header.name);
            if (!entry) {
                m_carried.push_back(k);
                continue;
            }
            const std::string name(entry->name);
            // emplace fails when the name is already placed, so the first of two such columns is
            // the one used.
            if (!seen.emplace(name, k).second) {
                fault(m_table.source + ": the column " + name + " is named twice");
                continue;
            }
            ColumnPlace place{k, unitOf(entry->dimension, units.tables, units.current).factor};
            // A column of Dimension::None ignores any unit in its header.
            if (header.unit && entry->dimension != Dimension::None) {
                const std::optional<ColumnUnit> unit = unitNamed(entry->dimension, *header.unit, units.tables);
                if (unit)
                    place.factor = unit->factor;
                else
                    fault(m_table.source + ": '" + text::escapedControls(table.names[k]) +
                          "' names a unit that is not one of " + name + "'s");
            }
            // Keyed by the entry's name, which is the name text() and number() are called with.
            m_places[name] = place;
        }
    }

    bool has(const std::string& name) const { return m_places.count(name) > 0; }
    const std::vector<int>& carried() const { return m_carried; }

    // The text of a column in row r, empty when the column is absent.
    std::string text(size_t r, const std::string& name) const
    {
        const auto place = m_places.find(name);
        if (place == m_places.end())
            return {};
        const std::vector<std::string>& row = m_table.rows[r];
        const size_t k = static_cast<size_t>(place->second.index);
        return k < row.size() ? trimmedCopy(row[k]) : std::string();
    }

    // The value of a column in row r in calculation units; nothing when
    // absent or empty, and a fault when it is not a number.
    std::optional<double> number(size_t r, const std::string& name)
    {
        const std::string cell = text(r, name);
        if (cell.empty())
            return std::nullopt;
        const std::optional<double> value = sheet::parseNumber(cell, m_table.decimal);
        if (!value || !std::isfinite(*value)) {
            fault(where(r) + ", " + name + ": '" + text::escapedControls(cell) + "' is not a number");
            return std::nullopt;
        }
        return *value / m_places.at(name).factor;
    }

    // Uses lines[r], the row's line in its source, so messages point at the file's line rather
    // than the row's index.
    std::string where(size_t r) const
    {
        return m_table.source + " " + m_table.rowWord + " " + std::to_string(m_table.lines[r]);
    }

    void fault(const std::string& message)
    {
        if (m_faults.size() < kMostFaults)
            m_faults.push_back(message);
    }

  private:
    static std::string trimmedCopy(const std::string& text)
    {
        size_t begin = 0, end = text.size();
        while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
            ++begin;
        while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        return text.substr(begin, end - begin);
    }

    // References only, so the reader must not outlive the table or the fault list.
    const Table& m_table;
    std::vector<std::string>& m_faults;
    std::map<std::string, ColumnPlace> m_places;
    std::vector<int> m_carried;
};

// A row of only spaces and tabs is skipped and gets no reach or row index.
bool emptyRow(const std::vector<std::string>& row)
{
    for (const std::string& cell : row)
        if (cell.find_first_not_of(" \t") != std::string::npos)
            return false;
    return true;
}

// Joins the faults one per line.
Refusal refusalOf(const std::vector<std::string>& faults)
{
    std::string message;
    for (const std::string& fault : faults)
        message += (message.empty() ? "" : "\n") + fault;
    if (faults.size() >= kMostFaults)
        message += "\n(and perhaps more)";
    return {message};
}

} // namespace

// The set drops repeats and empty ids are skipped, so reaches A→B and B→C give A, B, C.
std::vector<NodeInput> nodesNamedBy(const std::vector<ReachInput>& reaches)
{
    std::vector<NodeInput> nodes;
    std::set<std::string> seen;
    for (const ReachInput& r : reaches)
        for (const std::string* id : {&r.from, &r.to})
            if (!id->empty() && seen.insert(*id).second)
                nodes.push_back({*id, std::nullopt});
    return nodes;
}

std::variant<NetworkInput, Refusal> readNetwork(const Table& reaches, const Table* nodes, const InputUnits& units)
{
    std::vector<std::string> faults;
    NetworkInput input;
    // The roughness column is named after the friction law.
    const char* roughness = units.friction == engine::FrictionLaw::Manning ? "n" : "kb";

    TableReader reader(reaches, reachInputColumns(), units, faults);
    if (!reader.has("id"))
        faults.push_back(reaches.source + ": no 'id' column (columns: id, from, to, length, Q, pop, Qmin, " +
                         roughness + ", WN, invert_up, invert_down)");
    // hasFromTo needs both columns; a single one of them is a fault.
    input.hasFromTo = reader.has("from") && reader.has("to");
    if (reader.has("from") != reader.has("to"))
        faults.push_back(reaches.source + ": a 'from' column needs a 'to' column, and a 'to' a 'from'");
    input.hasLength = reader.has("length");
    input.qminGiven = reader.has("pop") || reader.has("Qmin");
    input.carried = reader.carried();
    // Header faults return before any row is read, since the rows could not be read correctly.
    if (!faults.empty())
        return refusalOf(faults);

    for (size_t r = 0; r < reaches.rows.size(); ++r) {
        if (emptyRow(reaches.rows[r]))
            continue;
        ReachInput reach;
        reach.id = reader.text(r, "id");
        // A faulty row is still kept as a reach, so the faults of later rows are found as well.
        if (reach.id.empty())
            reader.fault(reader.where(r) + ": no id");
        reach.from = reader.text(r, "from");
        reach.to = reader.text(r, "to");
        // Checked only when both columns exist; otherwise from and to stay empty for the caller to
        // fill.
        if (input.hasFromTo && (reach.from.empty() || reach.to.empty()))
            reader.fault(reader.where(r) + ": the reach needs both its manholes, from and to");
        reach.length = reader.number(r, "length");
        // An absent or empty Q, pop or Qmin counts as 0.
        reach.Q = reader.number(r, "Q").value_or(0);
        reach.pop = reader.number(r, "pop").value_or(0);
        reach.Qmin = reader.number(r, "Qmin").value_or(0);
        reach.roughness = reader.number(r, roughness);
        // Zero and negative roughnesses are refused; number() has already rejected non-finite
        // values.
        if (reach.roughness && !(*reach.roughness > 0))
            reader.fault(reader.where(r) + ", " + roughness + ": the roughness must be above 0");
        reach.WN = reader.number(r, "WN");
        if (reach.WN && !(*reach.WN > 0))
            reader.fault(reader.where(r) + ", WN: the width must be above 0");
        reach.invertUp = reader.number(r, "invert_up");
        reach.invertDown = reader.number(r, "invert_down");
        input.reaches.push_back(std::move(reach));
        // The table row of each reach, which the output tables use to carry its other columns.
        input.reachRows.push_back(r);
    }
    // "no reaches" is added only when there is no other fault, so it never hides the faults that
    // emptied the table.
    if (input.reaches.empty() && faults.empty())
        faults.push_back(reaches.source + ": no reaches");

    // A missing ground column is allowed here.
    if (nodes) {
        TableReader nodeReader(*nodes, nodeInputColumns(), units, faults);
        // Without a ground column, the levels may come from the points' Z.
        if (!nodeReader.has("id"))
            faults.push_back(nodes->source + ": the manholes need an 'id' column (and their 'ground' levels)");
        input.carriedNodeColumns = nodeReader.carried();
        // Node rows are read only when nothing so far has failed, including the reach rows.
        if (faults.empty())
            for (size_t r = 0; r < nodes->rows.size(); ++r) {
                if (emptyRow(nodes->rows[r]))
                    continue;
                // A node with no id is still kept, so the remaining rows are checked too.
                NodeInput node{nodeReader.text(r, "id"), nodeReader.number(r, "ground")};
                if (node.id.empty())
                    nodeReader.fault(nodeReader.where(r) + ": no id");
                input.nodes.push_back(std::move(node));
                input.nodeRows.push_back(r);
            }
    } else if (input.hasFromTo) {
        input.nodes = nodesNamedBy(input.reaches);
    }
    if (!faults.empty())
        return refusalOf(faults);
    return input;
}

} // namespace tubrix::network
