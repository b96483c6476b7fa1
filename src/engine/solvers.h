#pragma once
// Bisection solvers on the flow depth.
//
// Four quantities of the ovoid flow have no closed form:
//   CaladoDesdeArea    the depth with a given flow area
//   CaladoNormal       the normal depth that carries a given discharge (Manning)
//   CaladoDesdeFroude  the depth at which a discharge has a given Froude
//                      number (F = 1: the critical depth)
//   CaladoConjugado    the depth on the other side of the critical depth with
//                      the same specific energy
// Each is a plain bisection with a fixed bracket and an absolute tolerance on
// the residual. Each iteration takes the midpoint of the bracket as the trial
// depth, evaluates the residual there, stops on the tolerance, and otherwise
// moves the end of the bracket that has the residual's sign.
//
// A bisection on doubles eventually reaches a bracket that no longer changes:
// the midpoint rounds onto one of its ends and the same trial repeats for
// ever. From then on nothing can change but an iteration counter, so the
// solvers detect that fixed point and go straight to its outcome:
//   - CaladoDesdeArea and CaladoNormal accept the depth when the residual is
//     within the rounding of the quantity searched for, and otherwise report
//     that they did not converge;
//   - CaladoDesdeFroude accepts a residual below 1 m3/s once 50 000 trials
//     have been made, as its counter rule says, so it returns the trial at
//     the fixed point when the residual is below 1 and reports no
//     convergence otherwise;
//   - CaladoConjugado gives up after 10 000 trials with a depth and velocity
//     of 0, which is what it returns at a fixed point.
// `iterations` counts the trials the plain loop would make; `evaluations`
// counts those actually evaluated.
//
// Inputs and results are in calculation units (m, m2, m/s, m3/s, m/m).
// Arithmetic faults throw EngineFault (engine/fault.h).

#include "engine/friction.h"
#include "engine/geometry.h"

#include <optional>

namespace tubrix::engine {

struct SolverResult {
    double y = 0;        // the depth found, or the last trial (m)
    long iterations = 0; // trials of the plain loop
    long evaluations = 0;
    bool converged = false;
};

// Bracket [0, 2 * 1.42942 WN]; stops when |A(y) - A target| < 1e-11 m2.
// The first trial is the depth of maximum discharge; trials above the crown
// see the full area. The caller keeps the target at or below the full area.
SolverResult CaladoDesdeArea(double Atarget, double WN, Arcs arcs = Arcs::PerWidth);

struct NormalDepthResult : SolverResult {
    double Q = 0; // the discharge at the returned depth (m3/s)
};

// Bracket [0, 2 * 1.42942 WN]; stops when |Q(y) - Q target| < 1e-11 m3/s.
// The caller keeps the target at or below the maximum discharge; the search
// then runs where Q(y) increases and of two depths carrying the same
// discharge returns the lower. Q(y) follows the friction law (Manning's
// with roughness n in the first form).
NormalDepthResult CaladoNormal(double WN, const Friction& friction, double i, double Qtarget,
                               Arcs arcs = Arcs::PerWidth);
NormalDepthResult CaladoNormal(double WN, double n, double i, double Qtarget, Arcs arcs = Arcs::PerWidth);

// The upper normal depth. Between the full-section discharge Qll and the
// maximum discharge Qmax, Manning's discharge is carried at two depths: the
// lower one, which CaladoNormal finds, and one between the depth of maximum
// discharge and the crown, where the discharge falls as the depth rises
// (the wetted perimeter grows faster than the area near the crown). For
// Qll < Q < Qmax this is the bisection of CaladoNormal on
// [y(Qmax), y(Qll)], to the same tolerance; at Q = Qmax exactly the two
// depths meet at y(Qmax); outside (Qll, Qmax] there is none. Throws
// NoConvergence when the search stops short of its tolerance.
std::optional<NormalDepthResult> CaladoNormalSuperior(double WN, const Friction& friction, double i, double Qtarget);
std::optional<NormalDepthResult> CaladoNormalSuperior(double WN, double n, double i, double Qtarget);

// The other normal depth of a uniform flow at depth y: where its discharge
// Q is between Qll and Qmax, the same Q flows uniformly (same n and i) at a
// second depth on the other side of y(Qmax): above it (CaladoNormalSuperior)
// when y is at or below y(Qmax), below it (CaladoNormal) when y is above.
// Nothing when there is none, or when a search cannot reach it: a designer
// reads it as the depth the flow may jump to near the crown, and its
// absence never stops a calculation.
std::optional<double> OtroCaladoNormal(double WN, const Friction& friction, double i, double Q, double y);

// Bracket [0, 1.5 WN]; stops when |Q_F(y) - Q target| < 1e-10 m3/s, or, from
// the 50 000th trial on, when it is below 1 m3/s. Q_F(y) = F sqrt(9.81 L) A.
SolverResult CaladoDesdeFroude(double WN, double Qtarget, double F, Arcs arcs = Arcs::PerWidth);

struct ConjugateResult {
    double yConj = 0; // conjugate depth (m), 0 when not found
    double vConj = 0; // velocity there (m/s), 0 when not found
    long iterations = 0;
    long evaluations = 0;
    bool found = false;
};

// For a subcritical y (y >= ycrit) searches the supercritical branch
// [0, ycrit]; for a supercritical y the subcritical branch [ycrit, 1.5 WN].
// Stops when |E(y') - E| < 1e-14 m; gives up (0, 0) after 10 000 trials.
// A depth equal to the critical depth is its own conjugate.
ConjugateResult CaladoConjugado(double y, double ycrit, double WN, double E, double Q, Arcs arcs = Arcs::PerWidth);

struct CriticalState {
    double ycrit = 0; // critical depth (m)
    double vcrit = 0; // critical velocity (m/s)
    double icrit = 0; // critical slope (m/m)
    double Emin = 0;  // minimum specific energy (m)
};

// The two searches that end on an iteration counter, as a set that a method
// run can be given: the program uses these, the benchmarks and tests also
// the plain counted loops (reference/plain_loops.h).
struct SolverSet {
    SolverResult (*froudeDepth)(double WN, double Qtarget, double F, Arcs arcs);
    ConjugateResult (*conjugateDepth)(double y, double ycrit, double WN, double E, double Q, Arcs arcs);
    Arcs arcs = Arcs::PerWidth; // how every search of the run works out the section
};
const SolverSet& fastSolvers();

// The critical state of discharge Q, with the critical depth from
// `solvers` and the critical slope from the friction law (Manning's with
// roughness n in the second form); throws NoConvergence when that depth
// cannot be found.
CriticalState EstadoCritico(double WN, const Friction& friction, double Q, const SolverSet& solvers = fastSolvers());
CriticalState EstadoCritico(double WN, double n, double Q, const SolverSet& solvers = fastSolvers());

// Iteration budgets of the plain loops.
inline constexpr long kFroudeRelaxAfter = 50000;
inline constexpr long kConjugateGiveUpAfter = 10000;

} // namespace tubrix::engine
