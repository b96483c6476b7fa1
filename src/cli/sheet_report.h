#pragma once
// Text and JSON renderings of a calculated sheet for the command line.

#include "engine/hoja_calculo.h"
#include "reports/report.h"
#include "sheet/calculation.h"
#include "sheet/captions.h"
#include "units/current_units.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace tubrix::cli {

using sheet::Language;

struct SheetView {
    const engine::HojaCalculo& record;
    const sheet::CalculationResult& result;
    const units::TablasUnidades& tables;
    const units::UnidadesActuales& current;
    Language language = Language::Spanish;
};

// The sheet as the window shows it: the title, the method and status, then
// the rows with their names, symbols with units and values, the left column
// first and then the five sections. Numbers use the point.
std::string readableSheet(const SheetView& view);

// One JSON object: "method", "status", "units" (the six unit names) and
// every field of the record by its name; numbers in the shown units, written
// so that they read back as the same doubles.
nlohmann::ordered_json sheetJson(const SheetView& view);

} // namespace tubrix::cli

namespace tubrix::cli {

// The readable sheet, or with `json` the JSON object, on `out`.
void printSheet(const SheetView& view, bool json, std::ostream& out);

} // namespace tubrix::cli
