#include "web/calculation_request.h"

#include "engine/friction.h"
#include "reports/sheet_json.h"
#include "sheet/calculation.h"
#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "text/encoding.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tubrix::web {

namespace {

class RequestError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

units::UnidadesActuales readUnits(const nlohmann::json& request, const units::TablasUnidades& tables)
{
    units::UnidadesActuales current;
    if (!request.contains("units"))
        return current;
    std::vector<int> positions;
    const nlohmann::json& given = request["units"];
    if (given.is_string()) {
        std::string part;
        const std::string text = given.get<std::string>() + ",";
        for (char c : text) {
            if (c != ',') {
                part += c;
                continue;
            }
            const std::optional<double> value = sheet::parseNumber(part, sheet::NumberFormat::point());
            positions.push_back(value ? static_cast<int>(*value) : 0);
            part.clear();
        }
    } else if (given.is_array()) {
        for (const nlohmann::json& p : given)
            positions.push_back(p.is_number_integer() ? p.get<int>() : 0);
    }
    if (positions.size() != static_cast<size_t>(units::kSheetMagnitudeCount))
        throw RequestError("units: six unit positions, e.g. \"1,1,3,1,2,1\"");
    for (units::Magnitud m : units::kSheetMagnitudes)
        if (!current.set(tables, m, positions[units::slot(m)]))
            throw RequestError("units: " + std::to_string(positions[units::slot(m)]) + " is not a unit position of " +
                               std::string(units::magnitudeHeading(m)));
    return current;
}

double readValue(const std::string& field, const nlohmann::json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (const std::optional<double> number = sheet::parseNumber(text, sheet::NumberFormat::point()))
            return *number;
        throw RequestError("the value of " + field + ", '" + text + "', is not a number");
    }
    throw RequestError("the value of " + field + " is neither a number nor a text");
}

} // namespace

std::string calculateRequest(const std::string& requestText, const units::TablasUnidades& tables)
{
    try {
        const nlohmann::json request = nlohmann::json::parse(requestText);
        if (!request.is_object())
            throw RequestError("the request is not a JSON object");
        const int method = request.value("method", 0);
        if (method < 1 || method > sheet::kMethodCount)
            throw RequestError("method: 1 to 13");
        engine::HojaCalculo record;
        const units::UnidadesActuales current = readUnits(request, tables);
        const sheet::FrictionLawSpec* law = sheet::frictionLawNamed(request.value("friction", "manning"));
        if (!law)
            throw RequestError("friction: manning, colebrook or colebrook-dwa");
        record.friction = law->law;
        const nlohmann::json values = request.value("values", nlohmann::json::object());
        for (const auto& [field, value] : values.items()) {
            if (field == "Titulo" || field == "TipoFlujo") {
                if (!value.is_string())
                    throw RequestError(field + " is a text");
                (field == "Titulo" ? record.Titulo : record.TipoFlujo) = text::singleLineText(value.get<std::string>());
                continue;
            }
            // kb and nu are fields whatever the law, as on the command line.
            double engine::HojaCalculo::*member = &engine::HojaCalculo::nu;
            if (field != "nu") {
                const sheet::NumericRow* row = field == "kb" ? &sheet::roughnessRowKb() : sheet::numericRowNamed(field);
                if (!row)
                    throw RequestError("unknown field '" + field + "'");
                member = row->member;
            }
            record.*member = readValue(field, value);
        }
        if (request.contains("temperature")) {
            if (values.contains("nu"))
                throw RequestError("give the viscosity nu or the temperature, not both");
            const double celsius = readValue("temperature", request["temperature"]);
            if (!(celsius >= 0 && celsius <= 100))
                throw RequestError("temperature: a water temperature from 0 to 100 °C");
            record.nu = engine::ViscosidadAgua(celsius);
        }
        const sheet::CalculationResult result =
            sheet::runCalculation(record, method, units::refreshFactors(tables, current));
        return reports::sheetJson(record, result, tables, current)
            .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const nlohmann::json::exception& e) {
        return nlohmann::json{{"error", std::string("the request is not JSON: ") + e.what()}}.dump();
    } catch (const RequestError& e) {
        return nlohmann::json{{"error", e.what()}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

} // namespace tubrix::web
