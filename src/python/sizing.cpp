/*
 * Backs tubrix.size. Keyword fields and options from Python are read into a sheet::SizingRequest
 * and files::SizingOptions inside givenValuesOf, so refused values come out as a TypeError or
 * ValueError. The sizing then runs with the GIL released and answers with a two-item tuple. The
 * unit list is read once and used three times: for the options' factors, for the run and for the
 * report.
 */
#include "python/sizing.h"

#include "files/sizing_options.h"
#include "python/python_values.h"
#include "reports/sizing_report.h"
#include "sheet/sizing_run.h"

#include <pybind11/stl.h>

#include <set>

namespace tubrix::python {

namespace {

// None leaves the option unset; any other value goes through numberOf, so a bool, text or
// non-finite value is refused under `name`.
std::optional<double> optionalNumber(std::string_view name, py::handle value)
{
    if (value.is_none())
        return std::nullopt;
    return numberOf(name, value);
}

// (the JSON text of `tubrix-cli size --json`, None), or (None, status) when
// the values were refused.
py::tuple size(const py::dict& fields, py::handle friction, py::handle temperature, py::handle maxFilling,
               py::handle vmin, py::handle vmax, py::handle taumin, py::handle sizes, py::handle criteria,
               py::handle unitList, py::handle lang)
{
    sheet::SizingRequest request;
    units::UnidadesActuales current;
    // Read before givenValuesOf, so a bad lang is the ValueError of languageOf itself.
    const sheet::Language language = languageOf(lang);
    givenValuesOf([&] {
        current = unitsOf(unitList);
        request.friction = lawOf(friction);
        std::set<std::string> given;
        for (auto [key, value] : fields) {
            const std::string field = py::str(key).cast<std::string>();
            // Q, i, n, kb and nu are written through this pointer; Qmin is handled apart, and any
            // other key has no target and is refused.
            double* target = field == "Q"    ? &request.Q
                             : field == "i"  ? &request.i
                             : field == "n"  ? &request.n
                             : field == "kb" ? &request.kb
                             : field == "nu" ? &request.nu
                                             : nullptr;
            if (field == "Qmin")
                request.Qmin = numberOf(field, value);
            else if (target)
                *target = numberOf(field, value);
            else
                throw py::type_error("size takes Q, n (or kb and nu), i and optionally Qmin, not " + field);
            given.insert(field);
        }
        // A dict cannot repeat a key, so `given` only records which fields came: Q and i are
        // always needed, then n under Manning or kb otherwise.
        for (const char* needed : {"Q", "i"})
            if (!given.count(needed))
                throw py::type_error(std::string("size needs ") + needed);
        const bool manning = request.friction == engine::FrictionLaw::Manning;
        if (!given.count(manning ? "n" : "kb"))
            throw py::type_error(manning ? "size needs n" : "size needs kb");
        if (const std::optional<double> celsius = temperatureOf(temperature)) {
            if (given.count("nu"))
                throw py::value_error("give the viscosity nu or temperature, not both");
            // Written as a negation so that a NaN temperature, which temperatureOf lets through,
            // is refused too.
            if (!(*celsius >= 0 && *celsius <= 100))
                throw py::value_error("temperature takes a water temperature from 0 to 100 °C");
            request.nu = engine::ViscosidadAgua(*celsius);
        }
        files::SizingOptions options;
        // Taken as str() of the object, so a path object is accepted as well as a text.
        if (!criteria.is_none())
            options.criteriaFile = py::str(criteria).cast<std::string>();
        options.maxFilling = optionalNumber("max_filling", maxFilling);
        options.vmin = optionalNumber("vmin", vmin);
        options.vmax = optionalNumber("vmax", vmax);
        options.taumin = optionalNumber("taumin", taumin);
        if (!sizes.is_none()) {
            std::vector<double> widths;
            for (py::handle width : sizes)
                widths.push_back(numberOf("sizes", width));
            // An iterable that yields nothing still sets sizes, to an empty list.
            options.sizes = widths;
        }
        try {
            // optionName spells the shared reader's option names as keyword arguments in its
            // messages, e.g. max-filling as max_filling.
            files::applySizingOptions(options, units::refreshFactors(unitTables(), current), current, request,
                                      optionName);
        } catch (const files::SizingOptionError& e) {
            throw py::value_error(e.what());
        }
        // The value is discarded; givenValuesOf only returns what its body returns.
        return 0;
    });

    sheet::SizingOutcome outcome;
    {
        // The run reads only C++ values, so other Python threads may go on meanwhile.
        py::gil_scoped_release release;
        outcome = sheet::runSizing(request, units::refreshFactors(unitTables(), current), current);
    }
    if (!outcome.done)
        return py::make_tuple(py::none(), textOf(outcome.status));
    const reports::SizingView view{request, outcome, unitTables(), current, language};
    // dump(-1) gives one compact line, and the replace handler puts U+FFFD for invalid UTF-8
    // instead of throwing.
    return py::make_tuple(
        textOf(reports::sizingJson(view).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)),
        py::none());
}

} // namespace

void addSizing(py::module_& module)
{
    module.def("size", &size);
}

} // namespace tubrix::python
