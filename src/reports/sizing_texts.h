#pragma once
// The texts of a sized reach that follow the language, one column per
// language, for every output that shows one: the command line, the
// window's sizing dialog and the calculation sheet's design block. "%1",
// "%2", "%3" stand for the values put in them.

#include "engine/sizing.h"
#include "sheet/language.h"

#include <string_view>

namespace tubrix::reports {

enum class SizingText {
    Title,        // the heading of a sized reach
    Given,        // "Q = %1, %2, i = %3"
    LimitQll,     // the default filling limit, "%1" its y/HN
    LimitGiven,   // a given filling limit
    Chosen,       // "WN* = %1 → %2 (%3)"
    None,         // no size carries Q
    ChecksAt,     // "Comprobaciones a %1:"
    CheckFilling, // the checks' names
    CheckVelocityMax,
    CheckVelocityMin,
    CheckShearMin,
    Holds,
    Fails,
    LeastSlope,     // "%1" the size, "%2" the slope
    NoLeastSlope,   // "%1" the size
    SizesHeading,   // the table of the series
    CarriesNothing, // a size whose normal depth for Q does not exist
};

std::string_view sizingText(SizingText text, sheet::Language language);

// The name of a check, and its key in files and JSON ("filling", "vmax",
// "vmin", "taumin").
std::string_view checkName(engine::SizeCheck::Kind kind, sheet::Language language);
std::string_view checkKey(engine::SizeCheck::Kind kind);

} // namespace tubrix::reports
