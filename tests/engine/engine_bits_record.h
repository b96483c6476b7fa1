#pragma once
// The lines of tests/data/engine_bits.txt as the engine computes them now.
// Each line starts with what was given (its kind, and for a method run the
// method and the eight given values; for a search its inputs) and goes on
// with every result as a hex float, then for a search its trial counts and
// whether it ended on its tolerance.

#include "engine/hoja_calculo.h"

#include <span>
#include <string>

namespace tubrix::engine {

// The record's numeric fields in the order a method line records them.
std::span<double HojaCalculo::*const> recordedFields();

// The line whose given part is that of `line`, with the results the engine
// computes for it now. A line of no known kind comes back as it is.
std::string recordEngineBitsLine(const std::string& line);

} // namespace tubrix::engine
