#pragma once
// The values of a calculated sheet and of a rating table by name, in the
// order in which outputs that name them write them: `tubrix-cli calc
// --json`, `open --json` and `curve --json` on the command line, and the
// dictionaries of the Python module. One list, so that every output that
// names the values names the same ones in the same order.

#include "engine/hoja_calculo.h"
#include "reports/rating_table.h"
#include "sheet/calculation.h"
#include "units/current_units.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tubrix::reports {

// What a named value of a sheet is.
enum class SheetFieldKind {
    Method,      // the method's number (an int)
    Friction,    // the law's key, under Prandtl–Colebrook only
    Status,      // the status line
    Units,       // the names of the six units of the sheet
    Title,       // Titulo
    FlowType,    // TipoFlujo
    Number,      // a numeric field of the record, in its shown unit
    Viscosity,   // nu (m2/s), under Prandtl–Colebrook only
    SecondDepth, // y2, the other normal depth (shown depth unit), where there is one
    ShearStress, // tau, the boundary shear stress (units::stressUnit), after a calculation
};

struct SheetField {
    std::string_view key;
    SheetFieldKind kind;
    double engine::HojaCalculo::*member = nullptr; // for Number and Viscosity
};

// The fields of a sheet under `law`, in their order: method, friction,
// status, units, Titulo, TipoFlujo, the thirty-three numbers (the law's
// roughness and residual among them), nu, y2, tau. Under Manning there is no
// friction and no nu.
std::span<const SheetField> sheetFields(engine::FrictionLaw law);

using NamedValue = std::variant<int, double, std::string, std::vector<std::string>>;

struct SheetValue {
    std::string_view key;
    NamedValue value;
};

// The values of `record` (shown units) after `result`: every field of
// sheetFields, y2 only where the calculation found a second depth, tau only
// after a calculation.
std::vector<SheetValue> sheetValues(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                                    const units::TablasUnidades& tables, const units::UnidadesActuales& current);

// The values of a rating table beside its rows, in the shown units: units,
// (friction, kb, nu under Prandtl–Colebrook), HN, Qll, vll, yQmax, Qmax and
// ycrit where a discharge was given. Each row's values are columnValue of
// the ratingColumns, with its mark.
std::vector<SheetValue> ratingTableValues(const RatingTable& table, const units::TablasUnidades& tables,
                                          const units::UnidadesActuales& current);

} // namespace tubrix::reports
