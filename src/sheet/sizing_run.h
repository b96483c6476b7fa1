#pragma once
// Sizing a reach from values in the units the user sees: the design and
// minimum discharges, the slope, the friction law with its roughness, the
// series of widths and the criteria; checked as the methods check them
// (the same messages), converted to calculation units for the engine, and
// the result read back in the shown units.

#include "engine/hoja_calculo.h"
#include "engine/sizing.h"
#include "units/current_units.h"

#include <optional>
#include <string>
#include <vector>

namespace tubrix::sheet {

struct SizingRequest {
    double Q = 0;               // shown discharge unit
    std::optional<double> Qmin; // shown discharge unit
    double i = 0;               // shown slope unit
    engine::FrictionLaw friction = engine::FrictionLaw::Manning;
    double n = 0;              // under Manning
    double kb = 0;             // under Prandtl–Colebrook, shown geometry unit
    double nu = 1.31e-6;       // m2/s
    std::vector<double> sizes; // widths in the shown geometry unit
    std::optional<double> maxFilling;
    std::optional<double> vmax, vmin; // shown velocity unit
    std::optional<double> taumin;     // shown stress unit (units::stressUnit)
};

struct SizingOutcome {
    bool done = false;
    std::string status;              // "Cálculo realizado", or the refusal's message
    engine::SizingResult result;     // calculation units
    engine::SizingCriteria criteria; // calculation units
};

// The seven widths of the window's size list (m): 600/900 to 1400/2100.
const std::vector<double>& standardSizes();

SizingOutcome runSizing(const SizingRequest& request, const units::FactoresUnidad& factors,
                        const units::UnidadesActuales& current);

// The status when a refused request names a value: the check's message.
inline constexpr const char* kQminAboveQ = "El caudal mínimo no puede superar el caudal de proyecto";

} // namespace tubrix::sheet
