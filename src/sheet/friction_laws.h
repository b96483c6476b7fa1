#pragma once
// The friction laws a calculation can use, one row each: how a user names
// it (the command line's --friction, a batch's friction column, the
// window's list), how the sheets name it, which field holds its roughness
// and the checks that roughness passes. This is the law's column beside
// the method table: a method is given or finds "the roughness", and the
// law says which.

#include "engine/hoja_calculo.h"
#include "sheet/check_steps.h"
#include "sheet/language.h"

#include <array>
#include <span>
#include <string_view>

namespace tubrix::sheet {

struct FrictionLawEntry {
    engine::FrictionLaw law;
    std::string_view key;                 // "manning", "colebrook", "colebrook-dwa"
    Texts name;                           // as the sheets name it
    std::string_view roughnessField;      // "n" or "kb"
    std::array<Check, 2> roughnessChecks; // its low and high bounds
};

std::span<const FrictionLawEntry> frictionLaws();
const FrictionLawEntry& frictionLawEntry(engine::FrictionLaw law);
// The law a user names by its key, or nullptr.
const FrictionLawEntry* frictionLawNamed(std::string_view key);

// Bounds of Prandtl–Colebrook's roughness: none below a smooth wall (0),
// and at most a twentieth of the width.
inline constexpr double kMaxRelativeKb = 1.0 / 20.0;

} // namespace tubrix::sheet
