#pragma once
// The thirteen calculation methods, in one table: what each is given (in
// the order its input notice names them), what it finds, and the checks
// its given values pass before the engine runs it. The input rows, the
// input notices, the window's method list, the command line's help and the
// checks are all derived from it.
//
// Given and found quantities are named by their role, not by a field: the
// roughness of a method is Manning's n today, and a second friction law
// gives it another field and other bounds without another table.
//
// Inside the program a method is its number, 1 to 13 (0: none chosen); its
// list text "Metodo N" is only what the window shows and files store.

#include "engine/methods.h"
#include "sheet/check_steps.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::sheet {

enum class Quantity { Width, Slope, Roughness, Discharge, Depth, Velocity, Froude, Filling };

struct MethodDefinition {
    int number;
    std::array<Quantity, 4> given;     // in the order the input notice names them
    std::array<Quantity, 2> finds;     // found first; the second repeats the first when it finds one
    std::span<const CheckStep> checks; // in order; the first failure ends the run
};

inline constexpr int kMethodCount = engine::kMethodCount;

// Method 1..13, or nullptr for any other number.
const MethodDefinition* methodDefinition(int number);

// The record field's name of a quantity ("WN", "i", "n", "Q", "y", "v",
// "F", "PorcY"); the roughness is the law's ("kb" under Prandtl–Colebrook).
std::string_view quantityField(Quantity quantity, engine::FrictionLaw law = engine::FrictionLaw::Manning);

// The four input rows of method 1..13, in the order the input notice names
// them; empty for any other number.
std::span<const int> inputRows(int method);

// The input notice of method 1..13 ("Datos de entrada: WN, n, i, Q"), the
// same text in both languages; empty for any other number. The filling is
// named "(y/D)" there, the roughness as the law names it.
std::string_view inputNotice(int method, engine::FrictionLaw law = engine::FrictionLaw::Manning);

// The list text of a method: "Metodo 1" .. "Metodo 13", "Metodo" for none.
inline constexpr std::string_view kNoMethodEntry = "Metodo";
std::string methodEntry(int number);

// The method list: "Metodo", then "Metodo 1" to "Metodo 13"; entry k names
// method k.
const std::vector<std::string>& methodEntries();

} // namespace tubrix::sheet
