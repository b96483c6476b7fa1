#pragma once
// The command line's texts that follow the language of --lang (or of the
// calculation file), one column per language. "%1" stands for a value.

#include "sheet/language.h"

#include <string_view>

namespace tubrix::cli {

enum class CliText {
    SecondDepthAbove, // the note of the other normal depth, above y(Qmax)
    SecondDepthBelow, // ... below y(Qmax)
    SizingTitle,      // the heading of a sized reach
    SizingGiven,      // "Q = %1, %2, i = %3"
    SizingLimitQll,   // the default filling limit, "%1" its y/HN
    SizingLimitGiven, // a given filling limit
    SizingChosen,     // "WN* = %1 → %2 (%3)"
    SizingNone,       // no size carries Q
    SizingChecksAt,   // "Comprobaciones a %1:"
    CheckFilling,     // the checks' names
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

std::string_view cliText(CliText text, sheet::Language language);

} // namespace tubrix::cli
