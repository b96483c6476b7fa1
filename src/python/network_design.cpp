/*
 * Exposes the network design to Python as design_network. It turns the package's reach and node
 * text tables, optional polylines and manhole points, map frame and criteria keywords into the
 * network module's inputs. It runs the design with the interpreter's lock released and returns the
 * result tables as arrays and lists. The steps run in a fixed order: units and criteria, then the
 * tables, then the geometry that completes node positions, then the design, and last the output
 * tables built from the same reaches table and input. A refusal at any step reaches Python as a
 * ValueError.
 */
#include "python/network_design.h"

#include "network/design.h"
#include "network/geometry_input.h"
#include "network/given_criteria.h"
#include "network/network_input.h"
#include "network/result_tables.h"
#include "python/python_values.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace tubrix::python {

namespace {

// A table of texts from the package: its header and its rows.
network::Table tableOf(const std::string& source, const std::vector<std::string>& names,
                       std::vector<std::vector<std::string>> rows)
{
    network::Table table;
    table.source = source;
    table.names = names;
    table.rows = std::move(rows);
    table.rowWord = "row";
    table.lines.resize(table.rows.size());
    for (size_t k = 0; k < table.lines.size(); ++k)
        table.lines[k] = static_cast<long>(k);
    return table;
}

std::optional<double> optionalNumber(const py::dict& criteria, const char* key)
{
    // A missing key and an explicit None both mean "not given". Any other value goes through
    // numberOf, which is passed the key for its message.
    if (!criteria.contains(key) || criteria[key].is_none())
        return std::nullopt;
    return numberOf(key, criteria[key]);
}

// The criteria by their Python names (per_capita, ...), in the shown units.
network::GivenCriteria criteriaOf(const py::dict& criteria, py::handle friction)
{
    // Every keyword is checked against this set before any value is read. A misspelt criterion is
    // refused with the TypeError wording Python uses for an unexpected keyword argument.
    static const std::set<std::string> known = {"criteria",    "per_capita", "return_factor", "peak",     "qmin_floor",
                                                "cover",       "min_drop",   "min_slope",     "max_drop", "max_depth",
                                                "max_filling", "vmin",       "vmax",          "taumin",   "sizes",
                                                "n",           "kb",         "temperature"};
    for (auto [key, value] : criteria) {
        const std::string name = py::str(key).cast<std::string>();
        if (!known.count(name))
            throw py::type_error("design_network got an unexpected keyword argument '" + name + "'");
    }
    network::GivenCriteria given;
    given.friction = lawOf(friction);
    // The criteria file and the peak are taken as text, so whatever value is given is turned into
    // its str().
    if (criteria.contains("criteria") && !criteria["criteria"].is_none())
        given.criteriaFile = py::str(criteria["criteria"]).cast<std::string>();
    given.perCapita = optionalNumber(criteria, "per_capita");
    given.returnFactor = optionalNumber(criteria, "return_factor");
    if (criteria.contains("peak") && !criteria["peak"].is_none())
        given.peak = py::str(criteria["peak"]).cast<std::string>();
    given.qminFloor = optionalNumber(criteria, "qmin_floor");
    given.cover = optionalNumber(criteria, "cover");
    given.minDrop = optionalNumber(criteria, "min_drop");
    given.minSlope = optionalNumber(criteria, "min_slope");
    given.maxDrop = optionalNumber(criteria, "max_drop");
    given.maxDepth = optionalNumber(criteria, "max_depth");
    given.maxFilling = optionalNumber(criteria, "max_filling");
    given.vmin = optionalNumber(criteria, "vmin");
    given.vmax = optionalNumber(criteria, "vmax");
    given.taumin = optionalNumber(criteria, "taumin");
    // sizes may be any iterable. Each width is read as a number, and given.sizes is set only when
    // sizes is present and not None.
    if (criteria.contains("sizes") && !criteria["sizes"].is_none()) {
        std::vector<double> sizes;
        for (py::handle width : criteria["sizes"])
            sizes.push_back(numberOf("sizes", width));
        given.sizes = sizes;
    }
    given.n = optionalNumber(criteria, "n");
    given.kb = optionalNumber(criteria, "kb");
    // Unlike the other keys, temperature goes to temperatureOf even when its value is None, and
    // that function decides what None means.
    if (criteria.contains("temperature"))
        given.temperature = temperatureOf(criteria["temperature"]);
    return given;
}

network::Vertex vertexOf(py::handle point)
{
    const py::sequence xyz = py::reinterpret_borrow<py::sequence>(point);
    // A vertex has two or three coordinates. x and y must read as numbers.
    if (xyz.size() < 2 || xyz.size() > 3)
        throw py::value_error("a vertex is (x, y) or (x, y, z)");
    network::Vertex v{numberOf("x", xyz[0]), numberOf("y", xyz[1]), std::nullopt};
    if (xyz.size() == 3 && !xyz[2].is_none()) {
        // z is cast directly rather than read by numberOf. A z that is None, NaN or infinite is
        // dropped, and the vertex is left without a height.
        const double z = xyz[2].cast<double>();
        if (std::isfinite(z))
            v.z = z;
    }
    return v;
}

// A table's columns for Python: names, units and per column a float64
// array (NaN where empty) or a list of texts (None where empty).
py::dict columnsOf(const network::OutputTable& table)
{
    py::list names, unitNames, columns;
    // numbers[c] stays null for text columns. For number columns it points into a float64 array of
    // rowCount values that the loop below writes in place, and this pointer tells that loop which
    // kind of column it is writing.
    std::vector<double*> numbers(table.names.size(), nullptr);
    std::vector<py::list> texts(table.names.size());
    for (size_t c = 0; c < table.names.size(); ++c) {
        names.append(textOf(table.names[c]));
        unitNames.append(textOf(table.units[c].symbol));
        if (table.texts[c]) {
            columns.append(texts[c]);
        } else {
            py::array_t<double> array(static_cast<py::ssize_t>(table.rowCount));
            numbers[c] = array.mutable_data();
            columns.append(array);
        }
    }
    std::vector<network::Cell> cells;
    for (size_t r = 0; r < table.rowCount; ++r) {
        cells.clear();
        // cells is cleared and reused for each row. fill may give fewer cells than there are
        // names, and a missing cell counts as empty: NaN in a number column, None in a text
        // column.
        table.fill(r, cells);
        for (size_t c = 0; c < table.names.size(); ++c) {
            const network::Cell* cell = c < cells.size() ? &cells[c] : nullptr;
            const double* number = cell ? std::get_if<double>(cell) : nullptr;
            const std::string* text = cell ? std::get_if<std::string>(cell) : nullptr;
            // A number column gets NaN both for an empty cell and for a cell that holds text.
            if (numbers[c]) {
                double value = number ? *number : std::numeric_limits<double>::quiet_NaN();
                if (text) // a carried column of texts that read as numbers is shown as it was
                    value = std::numeric_limits<double>::quiet_NaN();
                numbers[c][r] = value;
            } else if (text) {
                texts[c].append(textOf(*text));
            } else if (number) {
                texts[c].append(py::float_(*number));
            } else {
                texts[c].append(py::none());
            }
        }
    }
    py::dict d;
    d["names"] = names;
    d["units"] = unitNames;
    d["columns"] = columns;
    return d;
}

py::dict designNetwork(const std::vector<std::string>& reachNames, std::vector<std::vector<std::string>> reachRows,
                       py::handle nodeNames, py::handle nodeRows, py::handle lines, py::handle points,
                       double metresPerUnit, bool geographic, py::handle snap, const py::dict& criteria,
                       py::handle friction, py::handle unitList, unsigned threads, py::handle progress)
{
    units::UnidadesActuales current;
    network::DesignOptions options;
    // Units and criteria are read inside givenValuesOf, so their errors reach Python in its
    // given-value form. A CriteriaError from designOptionsFrom becomes a ValueError, and the 0
    // returned is not used.
    givenValuesOf([&] {
        current = unitsOf(unitList);
        const network::GivenCriteria given = criteriaOf(criteria, friction);
        try {
            options = network::designOptionsFrom(given, unitTables(), current, optionName);
        } catch (const network::CriteriaError& e) {
            throw py::value_error(e.what());
        }
        return 0;
    });
    network::MapFrame frame;
    frame.metresPerUnit = metresPerUnit;
    frame.geographic = geographic;
    if (!snap.is_none()) {
        frame.snap = numberOf("snap", snap);
        // !(x > 0) also refuses NaN, which x <= 0 would let through. metres_per_unit is checked
        // the same way, and isfinite also refuses infinity.
        if (!(frame.snap > 0))
            throw py::value_error("snap takes a distance above 0");
    }
    if (!(metresPerUnit > 0) || !std::isfinite(metresPerUnit))
        throw py::value_error("metres_per_unit takes a number above 0");

    const network::Table reaches = tableOf("reaches", reachNames, std::move(reachRows));
    std::optional<network::Table> nodes;
    // nodeRows is read only when nodeNames is given, so nodes stays empty when there is no node
    // table.
    if (!nodeNames.is_none())
        nodes = tableOf("nodes", nodeNames.cast<std::vector<std::string>>(),
                        nodeRows.cast<std::vector<std::vector<std::string>>>());

    // readNetwork reads the text tables in the user's units, under the friction law that
    // designOptionsFrom chose.
    std::variant<network::NetworkInput, network::Refusal> read =
        network::readNetwork(reaches, nodes ? &*nodes : nullptr, {unitTables(), current, options.friction});
    if (const network::Refusal* refusal = std::get_if<network::Refusal>(&read))
        throw py::value_error(refusal->message);
    network::NetworkInput input = std::get<network::NetworkInput>(std::move(read));

    std::vector<std::vector<network::Vertex>> reachLines;
    if (!lines.is_none()) {
        const py::sequence all = py::reinterpret_borrow<py::sequence>(lines);
        // lines must have one entry per row of the reaches table. input.reachRows gives the table
        // row of each reach in input, so reachLines follows input's order, not the table's.
        if (all.size() != reaches.rows.size())
            throw py::value_error("lines has " + std::to_string(all.size()) + " lines for " +
                                  std::to_string(reaches.rows.size()) + " reaches");
        for (size_t row : input.reachRows) {
            std::vector<network::Vertex> line;
            // A None line gives that reach an empty vertex list, so reachLines keeps exactly one
            // entry per reach in input.
            if (!all[row].is_none())
                for (py::handle point : all[row])
                    line.push_back(vertexOf(point));
            reachLines.push_back(std::move(line));
        }
    }
    std::vector<std::optional<network::Vertex>> manholes;
    const bool withManholes = !points.is_none();
    if (withManholes) {
        if (!nodes)
            throw py::value_error("points places the rows of nodes: give nodes too");
        const py::sequence all = py::reinterpret_borrow<py::sequence>(points);
        if (all.size() != nodes->rows.size())
            throw py::value_error("points has " + std::to_string(all.size()) + " points for " +
                                  std::to_string(nodes->rows.size()) + " nodes");
        for (size_t row : input.nodeRows)
            manholes.push_back(all[row].is_none() ? std::nullopt : std::optional(vertexOf(all[row])));
    }
    // Without 'from' and 'to' columns the reaches can be joined only through their lines, and with
    // neither there is nothing to join them.
    if (!input.hasFromTo && reachLines.empty())
        throw py::value_error("reaches: no 'from' and 'to' columns naming each reach's manholes (or lines to "
                              "connect them)");
    // Manholes are passed only when points were given. The answer is one optional position per
    // node, or a Refusal.
    std::variant<std::vector<std::optional<network::Vertex>>, network::Refusal> placed =
        network::completeFromGeometry(input, reachLines, withManholes ? &manholes : nullptr, frame);
    if (const network::Refusal* refusal = std::get_if<network::Refusal>(&placed))
        throw py::value_error(refusal->message);
    const std::vector<std::optional<network::Vertex>> positions = std::get<0>(std::move(placed));

    // options was built before the tables were read, so whether the table gave qmin is copied in
    // here.
    options.qminGiven = input.qminGiven;
    std::optional<py::error_already_set> stoppedBy;
    bool cancelled = false;
    // The callback takes the lock back before it touches Python. A pending signal such as Ctrl-C
    // stores the error and stops the run. Otherwise the progress callable, if given, gets (done,
    // total): None or any true answer goes on, and False cancels. An exception from the callable
    // is stored in stoppedBy and also stops the run.
    network::DesignProgress report = [&](size_t done, size_t total) {
        py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() != 0) {
            stoppedBy.emplace();
            return false;
        }
        if (progress.is_none())
            return true;
        try {
            const py::object answer = progress(done, total);
            cancelled = !answer.is_none() && !answer.cast<bool>();
        } catch (py::error_already_set& e) {
            stoppedBy.emplace(std::move(e));
            return false;
        }
        return !cancelled;
    };
    network::DesignRun run;
    {
        py::gil_scoped_release release;
        // The lock is released so other Python threads run during the design. report takes the
        // lock back on each call.
        run = network::designNetwork(input.reaches, input.nodes, options, threads, report);
    }
    // A stored signal or callback error is rethrown only after the lock is held again, before the
    // outcome is looked at.
    if (stoppedBy)
        throw *stoppedBy;
    if (const network::Refusal* refusal = std::get_if<network::Refusal>(&run.outcome))
        throw py::value_error(refusal->message);
    py::dict answer;
    answer["stopped"] = run.stopped;
    // When run.stopped is set, the answer holds only that flag, and no tables or positions are
    // built.
    if (run.stopped)
        return answer;
    const network::DesignResult& result = std::get<network::DesignResult>(run.outcome);
    const network::OutputUnits outputUnits{unitTables(), current};
    // The output tables are built from the same text tables and input that were read, in the units
    // the user chose.
    answer["reaches"] = columnsOf(network::reachTable(reaches, input, result, outputUnits));
    answer["nodes"] = columnsOf(network::nodeTable(nodes ? &*nodes : nullptr, input, result, outputUnits));
    answer["all_hold"] = result.allHold;
    py::list nodePositions;
    // Each position becomes None, (x, y), or (x, y, z) when a height is known.
    for (const std::optional<network::Vertex>& at : positions) {
        if (!at)
            nodePositions.append(py::none());
        else if (at->z)
            nodePositions.append(py::make_tuple(at->x, at->y, *at->z));
        else
            nodePositions.append(py::make_tuple(at->x, at->y));
    }
    answer["positions"] = nodePositions;
    // These lists map each output row back to its row in the package's reaches and nodes tables.
    answer["reach_rows"] = input.reachRows;
    answer["node_rows"] = input.nodeRows;
    return answer;
}

} // namespace

void addNetworkDesign(py::module_& module)
{
    // No argument names are given to pybind11 here, so the package must pass designNetwork's
    // parameters by position, in their declared order.
    module.def("design_network", &designNetwork);
}

} // namespace tubrix::python
