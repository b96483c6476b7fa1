/*
 * Answers one calculation request. The JSON text is parsed and the method checked. The units,
 * friction law, given values and water temperature go into a fresh record, much as the command
 * line sets them. The calculation then runs with the chosen units' factors, and the sheet's values
 * are written out as one JSON object in the order reports::sheetValues yields them. A parse or
 * request error comes back as an {"error": ...} object rather than as an exception.
 */
#include "web/calculation_request.h"

#include "reports/sheet_values.h"
#include "sheet/calculation.h"
#include "sheet/given_values.h"
#include "sheet/method_table.h"
#include "sheet/number_text.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <stdexcept>
#include <variant>

namespace tubrix::web {

namespace {

class RequestError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A given value as the command line takes it: a text read with the point,
// or a number written back in its shortest form, which reads as itself.
std::string valueText(const std::string& field, const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // json(double).dump() writes the shortest text that reads back as the same double, so 0.013
    // gives "0.013". An integer such as 1000 is first made a double and dumps as "1000.0", which
    // the point format still reads as 1000.
    if (value.is_number())
        return nlohmann::json(value.get<double>()).dump();
    throw RequestError("the value of " + field + " is neither a number nor a text");
}

} // namespace

std::string calculateRequest(const std::string& requestText, const units::TablasUnidades& tables)
{
    try {
        const nlohmann::json request = nlohmann::json::parse(requestText);
        if (!request.is_object())
            throw RequestError("the request is not a JSON object");
        // A missing "method" gives 0, which the range check refuses. A method of the wrong JSON
        // type makes the library throw, and that is answered by the first catch with the "not
        // JSON" wording.
        const int method = request.value("method", 0);
        if (method < 1 || method > sheet::kMethodCount)
            throw RequestError("method: 1 to 13");
        engine::HojaCalculo record;
        const units::UnidadesActuales current = request.contains("units")
                                                    ? sheet::parseUnits(request["units"].get<std::string>(), tables)
                                                    : units::UnidadesActuales{};
        record.friction = sheet::parseFriction(request.value("friction", "manning"));
        std::set<std::string> given;
        const nlohmann::json values = request.value("values", nlohmann::json::object());
        // values is a plain nlohmann::json, whose objects keep their keys sorted, so fields are
        // assigned in alphabetical order rather than request order. The same given set is then
        // asked about nu.
        for (const auto& [field, value] : values.items())
            sheet::assign(record, field + "=" + valueText(field, value), given);
        std::optional<double> celsius;
        if (request.contains("temperature")) {
            const std::string text = valueText("temperature", request["temperature"]);
            celsius = sheet::parseNumber(text, sheet::NumberFormat::point());
            if (!celsius)
                throw RequestError(sheet::notANumberMessage("temperature", text));
        }
        sheet::applyWaterTemperature(record, celsius, given.count("nu") > 0);
        const sheet::CalculationResult result =
            sheet::runCalculation(record, method, units::refreshFactors(tables, current));
        nlohmann::ordered_json answer;
        for (const reports::SheetValue& entry : reports::sheetValues(record, result, tables, current))
            std::visit([&](const auto& value) { answer[std::string(entry.key)] = value; }, entry.value);
        return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const nlohmann::json::exception& e) {
        return nlohmann::json{{"error", std::string("the request is not JSON: ") + e.what()}}.dump();
    } catch (const std::runtime_error& e) { // RequestError, sheet::GivenValueError
        return nlohmann::json{{"error", e.what()}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

} // namespace tubrix::web
