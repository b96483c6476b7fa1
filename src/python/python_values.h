#pragma once
// Python values read as the command line reads its arguments (the same
// names, unit lists, laws and messages), and texts handed back to Python.

#include "engine/hoja_calculo.h"
#include "sheet/given_values.h"
#include "sheet/language.h"
#include "units/current_units.h"
#include "units/unit_tables.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>

namespace tubrix::python {

namespace py = pybind11;

const units::TablasUnidades& unitTables();

// A text from the engine as a Python str; bytes that are not UTF-8 (there
// should be none) become U+FFFD rather than an exception.
py::str textOf(std::string_view text);

std::string typeName(py::handle value);

// A Python number as a double, for the field `name`: floats, ints and
// numpy scalars; not bools, texts or arrays. A value that is not finite is
// refused as the command line refuses "nan" (sheet::GivenValueError).
double numberOf(std::string_view name, py::handle value);

std::string textOfField(std::string_view name, py::handle value);

// The method's number: an int from 1 to 13.
int methodOf(py::handle value);

// None (the units every run starts with), "Q,V,G,D,S,A", or six positions.
units::UnidadesActuales unitsOf(py::handle value);

engine::FrictionLaw lawOf(py::handle value);

sheet::Language languageOf(py::handle value);

// An option's keyword argument, from the command line's spelling of it
// ("max-filling": max_filling), for the messages of the shared readers.
std::string optionName(std::string_view key);

// The water's temperature (°C), or nothing for None.
std::optional<double> temperatureOf(py::handle value);

// Runs `body`, turning a refused given value into the exception a Python
// user expects: an unknown field is a TypeError (as an unknown keyword
// is), anything else a ValueError.
template <typename Body> auto givenValuesOf(Body body)
{
    try {
        return body();
    } catch (const sheet::GivenValueError& e) {
        if (e.kind() == sheet::GivenValueError::Kind::UnknownField)
            throw py::type_error(e.what());
        throw py::value_error(e.what());
    }
}

} // namespace tubrix::python
