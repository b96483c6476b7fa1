#pragma once
// One calculation asked for as the command line asks for it, answered with
// the JSON object `tubrix-cli calc --json` prints: the module's answer that
// its tests compare with the native program's, and a way for a script in
// the page to calculate without the sheet.
//
// The request is a JSON object:
//   {"method": 1, "friction": "manning", "units": "1,1,3,1,2,1",
//    "temperature": 10, "values": {"WN": "1000", "n": "0.013", ...}}
// "friction", "units" and "temperature" are optional, as on the command
// line; the values are texts read with the point (numbers are taken too).
// A request that cannot be read is answered {"error": "why"}.

#include "units/unit_tables.h"

#include <string>

namespace tubrix::web {

std::string calculateRequest(const std::string& request, const units::TablasUnidades& tables);

} // namespace tubrix::web
