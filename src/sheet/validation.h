#pragma once
// Checks of the given values before a method runs, in calculation units.
//
// Each method runs its own sequence of checks and stops at the first that
// fails. Two values sitting exactly on their upper bound are nudged just
// below it (a depth equal to the height by a relative 1e-15, a filling of
// 100 % by 1e-11 points), because at the crown the top width vanishes and
// the hydraulic depth would divide by zero. Five methods also check that the
// flow fits in the section before any solver runs: the normal-depth and
// area solvers rely on it to end.
//
// The checks write what their engine routines compute (HN, A, T, Pm, Amax,
// y for methods 8 and 10, yQmax, Qmax, vQmax for method 1) into the record
// and may throw EngineFault (method 1 computes the maximum capacity before
// checking the width).

#include "engine/hoja_calculo.h"
#include "engine/methods.h"
#include "sheet/check_steps.h"

#include <optional>
#include <string>
#include <string_view>

namespace tubrix::sheet {

// The message shown when `check` fails.
std::string_view checkMessage(Check check);

// The status of a run that `check` refused: its message, with the refused
// value where the message names it (the roughness kb, the viscosity), from
// the record in shown units.
std::string checkStatus(Check check, const engine::HojaCalculo& shown);

// The box that holds the value `check` refused, for method 1..13: the
// value it names, or for Capacity the given discharge (or, without one, the
// given velocity). Nothing when the method has no such input.
std::optional<int> checkedRow(Check check, int method);

// Runs the checks of method 1..13; returns the first that fails. What the
// checks work out for the method (a depth, the geometry, the maximum
// discharge) is noted in `prepared`, to be handed to the method.
std::optional<Check> validateInputs(int method, engine::HojaCalculo& record, engine::Prepared* prepared = nullptr);

// The checks of the section alone (width, roughness, slope, in calculation
// units), as the methods make them: for the hydraulic elements.
std::optional<Check> validateSection(engine::HojaCalculo& record);

// After method 1 has run: the area of the normal depth must fit the section.
std::optional<Check> validateResults(int method, const engine::HojaCalculo& record);

} // namespace tubrix::sheet
