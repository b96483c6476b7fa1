#pragma once
// The other normal depth of a calculated sheet. Between the full-section
// discharge Qll and the maximum discharge Qmax, the sheet's discharge flows
// uniformly (same n and i) at two depths, one on each side of y(Qmax): the
// sheet shows one of them, this is the other. A designer reads it as the
// depth the flow may jump to near the crown, where a small disturbance can
// fill the pipe.

#include "engine/hoja_calculo.h"
#include "units/current_units.h"

#include <optional>

namespace tubrix::sheet {

// For a calculated record in shown units: the other depth carrying its Q
// with its n and i, in the shown depth unit; nothing when Q is outside
// (Qll, Qmax] or the search fails.
std::optional<double> otherNormalDepth(const engine::HojaCalculo& shown, const units::FactoresUnidad& factors);

} // namespace tubrix::sheet
