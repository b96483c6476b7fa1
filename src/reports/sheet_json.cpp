/*
 * Builds the sheet's ordered JSON object in this order: method, the friction key off Manning,
 * status, unit names, title, flow type, each numeric row of the law under its field name, nu off
 * Manning, and y2. ordered_json keeps insertion order, so the keys print in the order they are set
 * here.
 */
#include "reports/sheet_json.h"

#include "sheet/friction_laws.h"
#include "sheet/rows.h"

namespace tubrix::reports {

nlohmann::ordered_json sheetJson(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                                 const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    nlohmann::ordered_json j;
    j["method"] = result.method;
    const bool manning = record.friction == engine::FrictionLaw::Manning;
    if (!manning)
        j["friction"] = sheet::frictionLawSpec(record.friction).key;
    j["status"] = result.status;
    j["units"] = units::unitNames(tables, current);
    j["Titulo"] = record.Titulo;
    j["TipoFlujo"] = record.TipoFlujo;
    // The friction law decides which numeric rows appear, so Manning and the Colebrook laws yield
    // different key sets.
    for (const sheet::NumericRow& row : sheet::numericRows(record.friction))
        j[std::string(row.field)] = record.*row.member;
    if (!manning)
        j["nu"] = record.nu;
    // The other depth that carries the same discharge, in the depth unit,
    // where there is one.
    if (result.outcome == sheet::Outcome::Calculated && result.secondDepth)
        j["y2"] = *result.secondDepth;
    return j;
}

} // namespace tubrix::reports
