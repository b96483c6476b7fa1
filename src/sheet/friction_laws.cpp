#include "sheet/friction_laws.h"

namespace tubrix::sheet {

namespace {

using engine::FrictionLaw;

constexpr FrictionLawSpec kLaws[] = {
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

std::span<const FrictionLawSpec> frictionLaws()
{
    return kLaws;
}

const FrictionLawSpec& frictionLawSpec(FrictionLaw law)
{
    for (const FrictionLawSpec& spec : kLaws)
        if (spec.law == law)
            return spec;
    return kLaws[0];
}

const FrictionLawSpec* frictionLawNamed(std::string_view key)
{
    for (const FrictionLawSpec& spec : kLaws)
        if (spec.key == key)
            return &spec;
    return nullptr;
}

} // namespace tubrix::sheet
