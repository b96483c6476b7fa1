// The engine for Python: the private extension `tubrix._tubrix`, which the
// package `tubrix` (tubrix/__init__.py) wraps in its public functions.
//
// Each function reads what the user gives as the command line reads it
// (sheet/given_values.h: the same field names, unit lists, friction laws and
// messages), runs the calculation the command line runs, and answers with
// the values the command line's JSON names (reports/sheet_values.h). A
// refused calculation is not an exception here: the answer says so and the
// package raises `tubrix.Refused`. Another command (sizing, say) is one
// more function of the same shape: read the given values with `readGiven`,
// run, and answer with `sheetDict`.
//
// The calculations run with the interpreter's lock released, so that other
// Python threads go on meanwhile; many rows run on every core
// (batch/column_run.h), straight from the arrays' memory.

#include "batch/column_run.h"
#include "files/calculation_file.h"
#include "python/network_design.h"
#include "python/python_values.h"
#include "python/sizing.h"
#include "reports/rating_table.h"
#include "reports/sheet_values.h"
#include "sheet/calculation.h"
#include "sheet/friction_laws.h"
#include "sheet/given_values.h"
#include "sheet/language.h"
#include "sheet/method_table.h"
#include "sheet/rows.h"
#include "sheet/status_texts.h"
#include "text/encoding.h"
#include "units/current_units.h"
#include "units/unit_tables.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace tubrix::python {

namespace {

using sheet::GivenValueError;

// What the user gave: the record in the shown units, and the units.
struct Given {
    engine::HojaCalculo record;
    units::UnidadesActuales units;
};

// Reads the keyword arguments as `tubrix-cli calc` reads its command line:
// the units, the law, each FIELD=VALUE, then the temperature.
Given readGiven(py::handle unitList, py::handle friction, py::handle temperature, const py::dict& fields)
{
    Given given;
    given.units = unitsOf(unitList);
    given.record.friction = lawOf(friction);
    bool viscosityGiven = false;
    for (auto [key, value] : fields) {
        const std::string name = py::str(key).cast<std::string>();
        const sheet::GivenField field = sheet::givenField(name);
        switch (field.kind) {
        case sheet::GivenField::Kind::Title: given.record.Titulo = textOfField(name, value); break;
        case sheet::GivenField::Kind::FlowType: given.record.TipoFlujo = textOfField(name, value); break;
        case sheet::GivenField::Kind::Number: given.record.*field.member = numberOf(name, value); break;
        }
        viscosityGiven = viscosityGiven || name == "nu";
    }
    sheet::applyWaterTemperature(given.record, temperatureOf(temperature), viscosityGiven);
    return given;
}

py::object valueOf(const reports::NamedValue& value)
{
    if (const int* i = std::get_if<int>(&value))
        return py::int_(*i);
    if (const double* d = std::get_if<double>(&value))
        return py::float_(*d);
    if (const std::string* s = std::get_if<std::string>(&value))
        return textOf(*s);
    py::list list;
    for (const std::string& s : std::get<std::vector<std::string>>(value))
        list.append(textOf(s));
    py::object result = std::move(list);
    return result;
}

py::dict namedValues(const std::vector<reports::SheetValue>& values)
{
    py::dict d;
    for (const reports::SheetValue& v : values)
        d[textOf(v.key)] = valueOf(v.value);
    return d;
}

// The field a refused calculation points at: the box of the refused value,
// or the viscosity, which has no box.
std::optional<std::string> refusedField(const sheet::CalculationResult& result, engine::FrictionLaw law)
{
    if (result.failedCheck == sheet::Check::Viscosity)
        return "nu";
    if (!result.refusedRow)
        return std::nullopt;
    if (const sheet::NumericRow* row = sheet::numericRowAt(*result.refusedRow, law))
        return std::string(row->field);
    return std::nullopt;
}

// (sheet, None) after a calculation; (sheet, (status, field, message))
// when it was refused, the message naming the field in `language`.
py::tuple sheetAnswer(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                      const units::UnidadesActuales& current, sheet::Language language)
{
    py::dict sheet = namedValues(reports::sheetValues(record, result, unitTables(), current));
    if (result.outcome == sheet::Outcome::Calculated)
        return py::make_tuple(sheet, py::none());
    const std::optional<std::string> field = refusedField(result, record.friction);
    std::string message = result.status;
    if (field) {
        const sheet::NumericRow* row = sheet::numericRowNamed(*field, record.friction);
        message += " (" + *field + (row ? ": " + std::string(sheet::textIn(row->name, language)) : "") + ")";
    }
    return py::make_tuple(
        sheet, py::make_tuple(textOf(result.status), field ? py::object(textOf(*field)) : py::none(), textOf(message)));
}

py::tuple calc(py::handle method, py::handle unitList, py::handle lang, py::handle friction, py::handle temperature,
               const py::dict& fields)
{
    const int number = methodOf(method);
    const sheet::Language language = languageOf(lang);
    Given given = givenValuesOf([&] { return readGiven(unitList, friction, temperature, fields); });
    sheet::CalculationResult result;
    {
        py::gil_scoped_release release;
        result = sheet::runCalculation(given.record, number, units::refreshFactors(unitTables(), given.units));
    }
    return sheetAnswer(given.record, result, given.units, language);
}

// A column from Python: a float64 array of one dimension, or of none (one
// value for every row). The package has broadcast them already.
template <typename T> batch::Column<T> columnOf(const py::array& array, std::size_t rows, std::string_view name)
{
    if (!py::isinstance<py::array_t<T, 0>>(array) || array.ndim() > 1)
        throw py::type_error("column " + std::string(name) + " must be a 0- or 1-dimensional array of " +
                             py::str(py::dtype::of<T>()).cast<std::string>());
    const std::size_t length = array.ndim() == 0 ? 1 : static_cast<std::size_t>(array.shape(0));
    if (length != 1 && length != rows)
        throw py::value_error("column " + std::string(name) + " has " + std::to_string(length) + " values, not " +
                              std::to_string(rows));
    return {static_cast<const char*>(array.data()), length == 1 ? 0 : array.strides(0)};
}

// The many calculations of tubrix.calc_many, from arrays the package has
// checked and broadcast: `methods` float64, `laws` uint8 (the engine's law
// numbers), `columns` name -> float64. Answers the number columns by name,
// the rows' status codes and texts, and their flow-type codes (0: none)
// and texts.
py::tuple calcColumns(const py::array& methods, const py::array& laws, const std::vector<int>& lawsPresent,
                      py::handle unitList, py::handle temperature, const py::dict& columns, unsigned threads,
                      py::handle outputs, std::size_t rows)
{
    batch::ColumnRunInput input;
    input.rows = rows;
    input.threads = threads;
    input.method = columnOf<double>(methods, rows, "method");
    input.friction = columnOf<std::uint8_t>(laws, rows, "friction");
    std::vector<py::array> kept;
    double nu = 0;
    givenValuesOf([&] {
        input.units = unitsOf(unitList);
        bool viscosityGiven = false;
        for (auto [key, value] : columns) {
            const std::string name = py::str(key).cast<std::string>();
            const sheet::GivenField field = sheet::givenField(name);
            if (field.kind != sheet::GivenField::Kind::Number)
                throw GivenValueError(name + " is a text: calc_many takes numbers only", GivenValueError::Kind::Value);
            kept.push_back(py::reinterpret_borrow<py::array>(value));
            input.given.push_back({name, field.member, columnOf<double>(kept.back(), rows, name)});
            viscosityGiven = viscosityGiven || name == "nu";
        }
        if (const std::optional<double> celsius = temperatureOf(temperature)) {
            engine::HojaCalculo water;
            sheet::applyWaterTemperature(water, celsius, viscosityGiven);
            nu = water.nu;
            input.given.push_back({"nu", &engine::HojaCalculo::nu, {reinterpret_cast<const char*>(&nu), 0}});
        }
        return 0;
    });

    std::vector<engine::FrictionLaw> present;
    for (int law : lawsPresent)
        present.push_back(static_cast<engine::FrictionLaw>(law));
    batch::ColumnRunOutput output;
    const std::vector<batch::OutputColumn> all = batch::outputColumns(present);
    if (outputs.is_none()) {
        output.columns = all;
    } else {
        for (py::handle wanted : outputs) {
            const std::string key = py::str(wanted).cast<std::string>();
            bool found = false;
            for (const batch::OutputColumn& column : all)
                if (column.key == key) {
                    output.columns.push_back(column);
                    found = true;
                }
            if (!found) {
                std::string keys;
                for (const batch::OutputColumn& column : all) {
                    if (!keys.empty())
                        keys += ", ";
                    keys += column.key;
                }
                throw py::value_error("outputs: '" + key + "' is not a computed field (" + keys + ")");
            }
        }
    }

    py::dict numbers;
    for (const batch::OutputColumn& column : output.columns) {
        py::array_t<double> array(static_cast<py::ssize_t>(rows));
        output.numbers.push_back(array.mutable_data());
        numbers[textOf(column.key)] = array;
    }
    py::array_t<std::uint32_t> status(static_cast<py::ssize_t>(rows));
    py::array_t<std::uint32_t> flowType(static_cast<py::ssize_t>(rows));
    output.status = status.mutable_data();
    output.flowType = flowType.mutable_data();

    // Ctrl-C in the interpreter stops the run: its handler is asked for
    // between chunks, on this thread, with the lock taken back.
    std::optional<py::error_already_set> interrupted;
    input.keepGoing = [&interrupted] {
        py::gil_scoped_acquire acquire;
        if (PyErr_CheckSignals() == 0)
            return true;
        interrupted.emplace();
        return false;
    };
    batch::ColumnRunSummary summary;
    {
        py::gil_scoped_release release;
        summary = batch::runColumns(input, output, unitTables());
    }
    if (interrupted)
        throw *interrupted;

    py::list statuses, flowTypes;
    for (const std::string& s : summary.statuses)
        statuses.append(textOf(s));
    for (const std::string& s : summary.flowTypes)
        flowTypes.append(textOf(s));
    return py::make_tuple(numbers, status, statuses, flowType, flowTypes);
}

// The rating table: its values beside the rows, each column as an array,
// and the rows' marks; or the status that refused it.
py::tuple curve(py::handle width, py::handle roughness, py::handle slope, py::handle discharge, py::handle kb,
                py::handle nu, py::handle friction, py::handle temperature, int points, py::handle unitList)
{
    if (points < reports::kMinRatingPoints || points > reports::kMaxRatingPoints)
        throw py::value_error("points takes 2 to 100000, not " + std::to_string(points));
    py::dict fields;
    for (const auto& [name, value] : {std::pair<const char*, py::handle>{"WN", width},
                                      {"n", roughness},
                                      {"i", slope},
                                      {"Q", discharge},
                                      {"kb", kb},
                                      {"nu", nu}})
        if (!value.is_none())
            fields[name] = value;
    const Given given = givenValuesOf([&] { return readGiven(unitList, friction, temperature, fields); });
    reports::RatingOutcome rating;
    const units::FactoresUnidad factors = units::refreshFactors(unitTables(), given.units);
    {
        py::gil_scoped_release release;
        rating = reports::buildRatingTable(given.record, !discharge.is_none(), factors, points);
    }
    if (!rating.table)
        return py::make_tuple(py::none(), textOf(rating.status));

    py::dict table = namedValues(reports::ratingTableValues(*rating.table, unitTables(), given.units));
    const std::size_t rows = rating.table->rows.size();
    const reports::RatingFactors columnFactors = reports::ratingFactors(unitTables(), given.units);
    for (const reports::RatingColumn& column : reports::ratingColumns()) {
        py::array_t<double> values(static_cast<py::ssize_t>(rows));
        double* out = values.mutable_data();
        for (std::size_t k = 0; k < rows; ++k)
            out[k] = reports::columnValue(column, rating.table->rows[k].elements, columnFactors);
        table[textOf(column.key)] = values;
    }
    py::list marks;
    for (const reports::RatingRow& row : rating.table->rows)
        marks.append(textOf(row.mark));
    table["mark"] = marks;
    return py::make_tuple(table, textOf(rating.status));
}

// A calculation file run as `tubrix-cli open` runs it; None when the file
// cannot be read or is no calculation file.
py::object openFile(const std::string& path)
{
    std::optional<files::CalculationFile> file;
    {
        py::gil_scoped_release release;
        file = files::loadCalculationFile(path, unitTables());
    }
    if (!file)
        return py::none();
    units::UnidadesActuales current;
    current.setAll(unitTables(), file->units);
    engine::HojaCalculo record = file->record;
    sheet::CalculationResult result;
    {
        py::gil_scoped_release release;
        result = sheet::runCalculation(record, file->methodIndex, units::refreshFactors(unitTables(), current));
    }
    return sheetAnswer(record, result, current, sheet::languageOfEntry(file->languageIndex));
}

// For the docstrings: what each method is given under each law.
py::dict methodInputs(py::handle friction)
{
    const engine::FrictionLaw law = givenValuesOf([&] { return lawOf(friction); });
    py::dict methods;
    for (int m = 1; m <= sheet::kMethodCount; ++m) {
        py::list names;
        for (sheet::Quantity q : sheet::methodDefinition(m)->given)
            names.append(textOf(sheet::quantityField(q, law)));
        methods[py::int_(m)] = py::tuple(names);
    }
    return methods;
}

// For the docstrings: the units of the six magnitudes, by position.
py::list unitChoices()
{
    py::list magnitudes;
    for (units::Magnitud m : units::kSheetMagnitudes) {
        py::list names;
        for (int k = 1; k <= unitTables().NumUnidades(m); ++k)
            names.append(textOf(unitTables().find(m, k)->Nombre));
        magnitudes.append(py::make_tuple(textOf(units::magnitudeHeading(m)), names));
    }
    return magnitudes;
}

// "number" or "text" for a field's name, None for any other name.
py::object fieldKind(const std::string& name)
{
    try {
        return py::str(sheet::givenField(name).kind == sheet::GivenField::Kind::Number ? "number" : "text");
    } catch (const GivenValueError&) {
        return py::none();
    }
}

} // namespace

} // namespace tubrix::python

PYBIND11_MODULE(_tubrix, module)
{
    using namespace tubrix;
    using namespace tubrix::python;
    module.doc() = "Tubrix's engine; use the package tubrix, which wraps it.";
    module.attr("__version__") = TUBRIX_VERSION;
    module.attr("CALCULATED") = textOf(sheet::status::kCalculated);
    module.def("calc", &calc);
    module.def("calc_columns", &calcColumns);
    module.def("curve", &curve);
    module.def("open_file", &openFile);
    module.def("method_inputs", &methodInputs);
    module.def("unit_choices", &unitChoices);
    module.def("initial_units", [] { return sheet::initialUnitsText(); });
    module.def("friction_law",
               [](py::handle key) { return static_cast<int>(givenValuesOf([&] { return lawOf(key); })); });
    module.def("field_kind", &fieldKind);
    addSizing(module);
    addNetworkDesign(module);
    module.def("unit_names", [](py::handle unitList) {
        const units::UnidadesActuales current = givenValuesOf([&] { return unitsOf(unitList); });
        py::list names;
        for (const std::string& name : units::unitNames(unitTables(), current))
            names.append(textOf(name));
        return names;
    });
}
