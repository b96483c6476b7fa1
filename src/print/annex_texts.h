#pragma once
// The texts of a network's calculation annex, one column per language: an
// annex is in one language all through. "%1" to "%9" stand for the numbers
// or names put in them. The sheet's own texts (the project line, the date,
// the foot) come from sheet_texts.h, so that both documents say them alike.

#include "sheet/language.h"

#include <string>
#include <string_view>

namespace tubrix::print {

enum class AnnexText {
    Heading,           // the line above every page's content: "%1" the network's name
    Kicker,            // under the title on the cover
    Contents,          // the cover's list of parts
    ContentsLine,      // "%1 ... página %2"
    Summary,           // the summary's heading
    ReachCount,        // its rows
    ManholeCount,      //
    OutletCount,       //
    TotalLength,       //
    FailingCount,      // reaches failing some check
    FailingFlag,       // "%1: %2" a flag and its description, counted
    ReachesOf,         // "%1 tramos"; "%1" the count
    OneReach,          // "1 tramo"
    Criteria,          // the criteria's heading
    PerCapita,         // the criteria's rows
    PerCapitaUnit,     // its symbol and unit
    ReturnFactor,      //
    PeakFactor,        //
    Harmon,            // "Harmon: 1 + 14/(4 + √(P/1000))"
    HarmonFormula,     // the same within a sentence
    Constant,          // "%1 (constante)"
    QminFloor,         //
    Cover,             //
    CoverSymbol,       // the cover's symbol in the rule
    MinDrop,           //
    MinSlope,          //
    MaxDrop,           //
    MaxDepth,          //
    MaxFilling,        //
    FullSection,       // the filling limit by default: Q ≤ Qll
    Vmin,              //
    Vmax,              //
    VmaxNone,          // without vmax, the methods' own 10 %
    Taumin,            //
    NotRequired,       // a check not asked for
    Sizes,             //
    FrictionLaw,       //
    Roughness,         //
    RoughnessRange,    // "%1 a %2, según el tramo"
    Viscosity,         //
    Flows,             // the flows' heading
    FlowsRule,         // the flows' formulas: "%1" PF, "%2" the floor with its unit
    FlowsRuleNoQmin,   // where the input gives neither pop nor Qmin: "%1" PF
    DesignRuleHeading, // its heading
    DesignRule,        // the levels' rule, briefly
    Paths,             // the profiles' heading on the cover
    PathsDefault,      // how the default paths were chosen: "%1" their starts
    PathsChosen,       // the user's: "%1" their starts
    PathsNone,         // a network with no path to draw
    Reaches,           // the reach table's heading
    ReachesKey,        // what its columns are: "%1" the columns left out
    ReachesKeyAll,     // the same when none is left out
    Continued,         // "%1 (continuación)"
    Manholes,          // the manhole table's heading
    ManholesKey,       // what its columns are
    Profiles,          // the profiles' part, for the contents
    ProfileScales,     // "Exageración vertical ×%1 · Escala horizontal 1:%2, vertical 1:%3"
    ProfileSheet,      // " · Hoja %1 de %2"
    Failed,            // the failed checks' heading
    FailedKey,         // the sentence under it
    AllHold,           // the sentence where every check holds
    Reach,             // the failed checks' columns
    Check,             //
    What,              //
    Value,             //
    Limit,             //
    DropAt,            // the failed checks' descriptions: "%1" a manhole
    DepthAt,           // "%1" a manhole
    CoverAt,           // "%1" a manhole
    FillingAtQ,        //
    VelocityAtQ,       //
    VelocityAtQmin,    //
    StressAtQmin,      //
    NoSlope,           //
    NoSlopeLimit,      // the limit of the slope check
    SmallerThan,       // "%1" the reach upstream
    NotCarried,        // a value the size does not carry
    FlagDrop,          // the flags' descriptions, in the order of the flags
    FlagDepth,         //
    FlagCover,         //
    FlagFilling,       //
    FlagVmax,          //
    FlagVmin,          //
    FlagTaumin,        //
    FlagSlope,         //
    FlagSmaller,       //
    NotWritten,        // "%1" the path
};

std::string_view annexText(AnnexText text, sheet::Language language);
std::string annexFilled(AnnexText text, sheet::Language language, std::initializer_list<std::string> values);

// The description of a flag (network/design.h), or the flag itself where
// it has none.
std::string flagDescription(std::string_view flag, sheet::Language language);

} // namespace tubrix::print
