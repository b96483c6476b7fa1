#pragma once
// A calculated (or refused) sheet as one JSON object, as `tubrix-cli calc
// --json` prints it and the browser page's module answers: "method",
// "friction" (under Prandtl–Colebrook), "status", "units" (the six unit
// names), then every field of the record by its name in the shown units,
// "nu" under Prandtl–Colebrook, and "y2" where the discharge also flows at
// another depth. Numbers are written so that they read back as the same
// doubles.

#include "engine/hoja_calculo.h"
#include "sheet/calculation.h"
#include "units/current_units.h"

#include <nlohmann/json.hpp>

namespace tubrix::reports {

nlohmann::ordered_json sheetJson(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                                 const units::TablasUnidades& tables, const units::UnidadesActuales& current);

} // namespace tubrix::reports
