#pragma once
// The captions of the sheet in the window's languages: the name of each
// row and the text of each symbol label (the symbol with the unit of its
// magnitude, or a section heading). The window, the reports and the command
// line all show the same texts.

#include "engine/hoja_calculo.h"
#include "sheet/language.h"
#include "sheet/number_text.h"
#include "units/current_units.h"

#include <string>
#include <string_view>

namespace tubrix::sheet {

// Name of sheet row 0..34 (Label1A), under the friction law's rows.
std::string_view rowNameCaption(int row, Language language, engine::FrictionLaw law = engine::FrictionLaw::Manning);

// Section heading of symbol label element 33..37, empty for any other.
std::string_view headingCaption(int element, Language language);

// Text of symbol label element 0..38: a section heading, a symbol with its
// unit ("Q (m³/s)"), or a plain symbol ("n", "y/HN (%)", "-").
std::string symbolLabelCaption(int element, Language language, const units::TablasUnidades& tables,
                               const units::UnidadesActuales& current,
                               engine::FrictionLaw law = engine::FrictionLaw::Manning);

// The friction law of a record in shown units as the sheets name it:
// "Manning", or "Prandtl-Colebrook, ν = 1.31E-06 m²/s" (the law's name and
// the water's viscosity; kb is a row of the sheet).
std::string frictionCaption(const engine::HojaCalculo& shown, Language language);

// "Ley de fricción" / "Friction law".
std::string_view frictionHeading(Language language);

// The note of the other normal depth of a calculated discharge: "Nota: el
// mismo caudal circula ... y2 = 1.4957647849 m, entre y(Qmax) y la clave."
// `y2` and the depth found `y` are in the shown depth unit, named `unit`;
// y2 is written as the result boxes write it. Above y it lies between
// y(Qmax) and the crown, below it under y(Qmax).
std::string secondDepthNote(double y2, double y, std::string_view unit, Language language, const NumberFormat& format);

} // namespace tubrix::sheet
