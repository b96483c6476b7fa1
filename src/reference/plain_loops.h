#pragma once
// The Froude-depth and conjugate-depth bisections exactly as their iteration
// counters define them, trial by trial, with no fixed-point shortcut. The
// program never calls them: they are the reference that the tests compare
// the solvers of engine/solvers.h with, bit for bit, and that the
// benchmarks time them against.

#include "engine/solvers.h"

namespace tubrix::engine::plain {

// Runs until the tolerance, the relaxed tolerance after 50 000 trials, an
// exact zero, or `maxTrials` (a guard for the inputs on which the loop
// would never end; `converged` is false then).
SolverResult CaladoDesdeFroude(double WN, double Qtarget, double F, long maxTrials = 1000000);

// Runs until the tolerance, an exact zero or the 10 000th trial. No shortcut
// for a depth equal to the critical depth either.
ConjugateResult CaladoConjugado(double y, double ycrit, double WN, double E, double Q);

// Both plain loops as a solver set for a whole method run.
const SolverSet& plainSolvers();

} // namespace tubrix::engine::plain
