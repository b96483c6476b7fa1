#pragma once
// Symbol captions with units: every symbol label beside a converted row
// reads its symbol prefix, the name of the current unit of its magnitude and
// a closing bracket, e.g. "Q (m³/s)", "WN (mm)", "v.A - Q  (m³/s)".
// Symbol labels are addressed by their element number: rows 1 to 32 use
// their own row number, the energy row 33 uses element 0 and the velocity
// head row 34 element 38 (elements 33 to 37 are section headings).

#include "units/current_units.h"

#include <span>
#include <string>
#include <string_view>

namespace tubrix::units {

struct UnitCaption {
    int element;             // symbol label element
    int magnitude;           // magnitude whose current unit it shows
    std::string_view prefix; // text before the unit name
};

// The captions of the twenty-nine converted rows, grouped by magnitude.
std::span<const UnitCaption> unitCaptions();

// The caption text of one entry under the current units.
std::string captionText(const UnitCaption& caption, const TablasUnidades& tables, const UnidadesActuales& current);

// The caption of symbol label `element` under the current units, or an
// empty text if that label carries no unit.
std::string symbolCaption(int element, const TablasUnidades& tables, const UnidadesActuales& current);

} // namespace tubrix::units
