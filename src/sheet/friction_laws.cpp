/*
 * Holds the table of friction laws and finds an entry by its law or by the key a user types.
 */
#include "sheet/friction_laws.h"

namespace tubrix::sheet {

namespace {

using engine::FrictionLaw;

constexpr FrictionLawEntry kLaws[] = {
    {FrictionLaw::Manning, "manning", {"Manning", "Manning"}, "n", {Check::RoughnessLow, Check::RoughnessHigh}},
    {FrictionLaw::Colebrook,
     "colebrook",
     {"Prandtl-Colebrook", "Prandtl-Colebrook"},
     "kb",
     {Check::KbLow, Check::KbHigh}},
    {FrictionLaw::ColebrookDwa,
     "colebrook-dwa",
     {"Prandtl-Colebrook (DWA)", "Prandtl-Colebrook (DWA)"},
     "kb",
     {Check::KbLow, Check::KbHigh}},
};

} // namespace

std::span<const FrictionLawEntry> frictionLaws()
{
    return kLaws;
}

const FrictionLawEntry& frictionLawEntry(FrictionLaw law)
{
    for (const FrictionLawEntry& entry : kLaws)
        if (entry.law == law)
            return entry;
    // A law not found in the table gets the first row, Manning, rather than an error.
    return kLaws[0];
}

const FrictionLawEntry* frictionLawNamed(std::string_view key)
{
    for (const FrictionLawEntry& entry : kLaws)
        if (entry.key == key)
            return &entry;
    // An unknown key gives nullptr, leaving the message to the caller.
    return nullptr;
}

} // namespace tubrix::sheet
