#pragma once
// The thirteen calculation methods: the engine's entry points.
//
// Each method reads its four given quantities from the record (always the
// width WN, plus three others), finds the unknowns of the uniform flow, and
// then fills every other quantity: geometry, flow state, filling, the
// verification residuals, the full-section, maximum-discharge and critical
// states and the conjugate depth. All values are in calculation units.
//
//   method  given               found first
//   1       WN n i Q            y (normal depth); Q and i are recomputed
//   2       WN n Q y            i
//   3       i WN Q y            n
//   4       Q WN n v            y (from the area Q/v), then i
//   5       i WN n y            v, Q
//   6       WN v y i            n
//   7       v WN n y            i
//   8       n WN Q F            y (from the Froude number), then i
//   9..13   as 7, 2, 3, 5, 6 with the depth given as PorcY, % of HN
//
// The methods validate nothing: the sheet's checks keep the given values in
// range before a method is called. Any arithmetic fault or a solver that
// cannot converge throws EngineFault; quantities written before it keep
// their new values.

#include "engine/hoja_calculo.h"
#include "engine/solvers.h"

namespace tubrix::engine {

void Metodo1(HojaCalculo& h);
void Metodo2(HojaCalculo& h);
void Metodo3(HojaCalculo& h);
void Metodo4(HojaCalculo& h);
void Metodo5(HojaCalculo& h);
void Metodo6(HojaCalculo& h);
void Metodo7(HojaCalculo& h);
void Metodo8(HojaCalculo& h);
void Metodo9(HojaCalculo& h);
void Metodo10(HojaCalculo& h);
void Metodo11(HojaCalculo& h);
void Metodo12(HojaCalculo& h);
void Metodo13(HojaCalculo& h);

inline constexpr int kMethodCount = 13;

// Runs method `number` (1 to 13) with the given Froude-depth and
// conjugate-depth searches. Returns false, doing nothing, for any other
// number.
bool RunMethod(int number, HojaCalculo& h, const SolverSet& solvers = fastSolvers());

} // namespace tubrix::engine
