#pragma once
// The thirteen calculation methods: the engine's entry points.
//
// Each method reads its four given quantities from the record (always the
// width WN, plus three others), finds the unknowns of the uniform flow, and
// then fills every other quantity: geometry, flow state, filling, the
// verification residuals, the full-section, maximum-discharge and critical
// states and the conjugate depth. All values are in calculation units. What
// each method is given and finds is listed in the method table of the sheet
// (sheet/method_table.h); method 1 also recomputes Q and i at the depth it
// finds.
//
// The methods validate nothing: the sheet's checks keep the given values in
// range before a method is called. Any arithmetic fault or a solver that
// cannot converge throws EngineFault; quantities written before it keep
// their new values.

#include "engine/hoja_calculo.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"

#include <optional>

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

// What the input checks have already worked out for the record they hand
// to a method, so that it is not sought or computed again. Each is the
// value the method would compute itself, bit for bit.
struct Prepared {
    bool depth = false;    // y is the method's depth (found from F or from PorcY)
    bool geometry = false; // A, T, Pm are those of y
    // The maximum-discharge state for the width, roughness and slope it
    // was computed with; reused where the method's are the same.
    struct Peak {
        double WN;
        FrictionLaw law;
        double roughness, nu, i;
        ReferenceState state;
    };
    std::optional<Peak> peak;
};

// Runs method `number` (1 to 13) with the given Froude-depth and
// conjugate-depth searches. Returns false, doing nothing, for any other
// number.
bool RunMethod(int number, HojaCalculo& h, const SolverSet& solvers = fastSolvers(), const Prepared& prepared = {});

} // namespace tubrix::engine
