#include "python/python_values.h"

#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "text/encoding.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>

namespace tubrix::python {

using sheet::GivenValueError;

const units::TablasUnidades& unitTables()
{
    static const units::TablasUnidades tables = units::CrearTablasUnidades();
    return tables;
}

// A text from the engine as a Python str; bytes that are not UTF-8 (there
// should be none) become U+FFFD rather than an exception.
py::str textOf(std::string_view text)
{
    PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (!s)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

std::string typeName(py::handle value)
{
    return Py_TYPE(value.ptr())->tp_name;
}

// A Python number as a double, for the field `name`: floats, ints and
// numpy scalars; not bools, texts or arrays. A value that is not finite is
// refused as the command line refuses "nan".
double numberOf(std::string_view name, py::handle value)
{
    PyObject* o = value.ptr();
    double number = 0;
    if (PyFloat_Check(o)) {
        number = PyFloat_AS_DOUBLE(o);
    } else if (PyBool_Check(o) || PyUnicode_Check(o) || PyBytes_Check(o) || o == Py_None ||
               (py::isinstance<py::array>(value) && py::reinterpret_borrow<py::array>(value).ndim() != 0)) {
        throw py::type_error("the value of " + std::string(name) + " must be a number, not " + typeName(value) +
                             (py::isinstance<py::array>(value) ? " (calc_many takes arrays)" : ""));
    } else {
        number = PyFloat_AsDouble(o);
        if (number == -1.0 && PyErr_Occurred()) {
            const bool overflow = PyErr_ExceptionMatches(PyExc_OverflowError);
            PyErr_Clear();
            if (!overflow)
                throw py::type_error("the value of " + std::string(name) + " must be a number, not " + typeName(value));
            number = HUGE_VAL;
        }
    }
    if (!std::isfinite(number)) {
        // As the command line says of "nan", "inf" and "1e400": an integer
        // beyond the largest double is a number too large.
        const std::string text = std::isnan(number) ? "nan" : py::str(value).cast<std::string>();
        throw GivenValueError(sheet::notANumberMessage(name, text, PyLong_Check(o) != 0));
    }
    return number;
}

std::string textOfField(std::string_view name, py::handle value)
{
    if (!PyUnicode_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be a text, not " + typeName(value));
    return text::singleLineText(value.cast<std::string>());
}

// The method's number: an int from 1 to 13.
int methodOf(py::handle value)
{
    PyObject* o = value.ptr();
    if (PyBool_Check(o) || !PyIndex_Check(o))
        throw py::type_error("method must be a whole number from 1 to 13, not " + typeName(value));
    const auto index = py::reinterpret_steal<py::int_>(PyNumber_Index(o));
    if (!index)
        throw py::error_already_set();
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || number < 1 || number > sheet::kMethodCount)
        throw py::value_error("method takes 1 to 13, not " + py::repr(index).cast<std::string>());
    return static_cast<int>(number);
}

// None (the units every run starts with), "Q,V,G,D,S,A", or six positions.
units::UnidadesActuales unitsOf(py::handle value)
{
    if (value.is_none())
        return {};
    std::string text;
    if (PyUnicode_Check(value.ptr())) {
        text = value.cast<std::string>();
    } else if (py::isinstance<py::sequence>(value)) {
        for (py::handle position : py::reinterpret_borrow<py::sequence>(value)) {
            if (!text.empty())
                text += ',';
            text += py::str(position).cast<std::string>();
        }
    } else {
        throw py::type_error("units must be a text such as \"1,1,3,1,2,1\" or six unit positions, not " +
                             typeName(value));
    }
    return sheet::parseUnits(text, unitTables());
}

engine::FrictionLaw lawOf(py::handle value)
{
    if (!PyUnicode_Check(value.ptr()))
        throw py::type_error("friction must be a text (manning, colebrook or colebrook-dwa), not " + typeName(value));
    return sheet::parseFriction(value.cast<std::string>());
}

sheet::Language languageOf(py::handle value)
{
    const std::string lang = PyUnicode_Check(value.ptr()) ? value.cast<std::string>() : std::string();
    if (lang == "es")
        return sheet::Language::Spanish;
    if (lang == "en")
        return sheet::Language::English;
    throw py::value_error("lang takes es or en, not " + py::repr(value).cast<std::string>());
}

// The water's temperature (°C), or nothing for None.
std::optional<double> temperatureOf(py::handle value)
{
    if (value.is_none())
        return std::nullopt;
    PyObject* o = value.ptr();
    if (PyBool_Check(o) || !(PyFloat_Check(o) || PyIndex_Check(o) || PyNumber_Check(o)) || PyUnicode_Check(o))
        throw py::type_error("temperature must be a number, not " + typeName(value));
    const double celsius = PyFloat_AsDouble(o);
    if (celsius == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return celsius;
}

std::string optionName(std::string_view key)
{
    std::string name(key);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

} // namespace tubrix::python
