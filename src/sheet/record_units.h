#pragma once
// The record between the units the user sees and the calculation units.
// Every numeric field converts by the factor of its row's magnitude (a
// shown value is the calculation value times the factor); fields without a
// unit stay as they are. The record holds shown values except during a
// calculation and while the units window is open.

#include "engine/hoja_calculo.h"
#include "units/current_units.h"

namespace tubrix::sheet {

// Shown units into calculation units: every field is divided by its factor.
// Returns false, leaving the record as it was, if a value would overflow.
bool toCalculationUnits(engine::HojaCalculo& record, const units::FactoresUnidad& factors);

// Calculation units into shown units (multiplied by the factor). Returns
// false, leaving the record as it was, if a value would overflow.
bool toShownUnits(engine::HojaCalculo& record, const units::FactoresUnidad& factors);

} // namespace tubrix::sheet
