#include "engine/solvers.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"

#include <cmath>
#include <limits>

namespace tubrix::engine {

namespace {

constexpr double kAreaTolerance = 1e-11;      // m2
constexpr double kDischargeTolerance = 1e-11; // m3/s
constexpr double kFroudeTolerance = 1e-10;    // m3/s
constexpr double kFroudeRelaxedTolerance = 1.0;
constexpr double kEnergyTolerance = 1e-14; // m

// A bisection reaches its fixed point within a few thousand trials (the
// bracket halves until its ends are neighbouring doubles); this budget is
// only a guard against a fault elsewhere.
constexpr long kEvaluationGuard = 100000;

// The residual of a depth search that has stopped moving is accepted when it
// is of the order of the rounding of the searched quantity; `scale` is that
// quantity at the depth of maximum discharge.
constexpr double kRoundingUlps = 64.0;

bool withinRounding(double residual, double scale)
{
    return std::fabs(residual) <= kRoundingUlps * std::numeric_limits<double>::epsilon() * std::fabs(scale);
}

// Moves one end of [lower, upper] to the trial according to the residual's
// sign for a residual that grows with the depth. Returns false when the
// residual is exactly 0.
bool moveIncreasing(double residual, double trial, double& lower, double& upper)
{
    if (residual > 0)
        upper = trial;
    else if (residual < 0)
        lower = trial;
    else
        return false;
    return true;
}

double dischargeAt(double WN, double n, double i, double y)
{
    const SectionGeometry g = GeometriaOvoide(WN, y);
    const double Rh = RadioHidraulico(g.A, g.Pm);
    const double v = VelocidadManning(i, n, Rh);
    return CaudalDesdeVelocidad(v, g.A);
}

} // namespace

SolverResult CaladoDesdeArea(double Atarget, double WN)
{
    SolverResult r;
    double lower = 0.0;
    double upper = checked::finite(kMaxDischargeDepthFraction * WN * 2.0);
    double scale = 0.0;
    while (r.evaluations < kEvaluationGuard) {
        const double y = (upper + lower) / 2.0;
        r.y = y;
        ++r.evaluations;
        const double area = GeometriaOvoide(WN, y).A;
        const double residual = checked::finite(area - Atarget);
        if (r.evaluations == 1)
            scale = area;
        if (std::fabs(residual) < kAreaTolerance) {
            r.converged = true;
            break;
        }
        const double oldLower = lower, oldUpper = upper;
        if (!moveIncreasing(residual, y, lower, upper)) {
            r.converged = true;
            break;
        }
        if (lower == oldLower && upper == oldUpper) {
            r.converged = withinRounding(residual, scale);
            break;
        }
    }
    r.iterations = r.evaluations;
    return r;
}

NormalDepthResult CaladoNormal(double WN, double n, double i, double Qtarget)
{
    NormalDepthResult r;
    double lower = 0.0;
    double upper = checked::finite(kMaxDischargeDepthFraction * WN * 2.0);
    double scale = 0.0;
    while (r.evaluations < kEvaluationGuard) {
        const double y = (upper + lower) / 2.0;
        r.y = y;
        ++r.evaluations;
        r.Q = dischargeAt(WN, n, i, y);
        const double residual = checked::finite(r.Q - Qtarget);
        if (r.evaluations == 1)
            scale = r.Q;
        if (std::fabs(residual) < kDischargeTolerance) {
            r.converged = true;
            break;
        }
        const double oldLower = lower, oldUpper = upper;
        if (!moveIncreasing(residual, y, lower, upper)) {
            r.converged = true;
            break;
        }
        if (lower == oldLower && upper == oldUpper) {
            r.converged = withinRounding(residual, scale);
            break;
        }
    }
    r.iterations = r.evaluations;
    return r;
}

SolverResult CaladoDesdeFroude(double WN, double Qtarget, double F)
{
    SolverResult r;
    long counter = 1;
    double lower = 0.0;
    double upper = AlturaOvoide(WN);
    while (r.evaluations < kEvaluationGuard) {
        const double y = (upper + lower) / 2.0;
        r.y = y;
        ++r.evaluations;
        const SectionGeometry g = GeometriaOvoide(WN, y);
        const double L = ProfundidadHidraulica(g.T, g.A);
        const double v = VelocidadDesdeFroude(F, L);
        const double residual = checked::finite(CaudalDesdeVelocidad(v, g.A) - Qtarget);
        if (std::fabs(residual) < kFroudeTolerance) {
            r.converged = true;
            break;
        }
        ++counter;
        if (counter > kFroudeRelaxAfter && std::fabs(residual) < kFroudeRelaxedTolerance) {
            r.converged = true;
            break;
        }
        const double oldLower = lower, oldUpper = upper;
        if (!moveIncreasing(residual, y, lower, upper)) {
            r.converged = true;
            break;
        }
        if (lower == oldLower && upper == oldUpper) {
            // Every further trial repeats this one: the plain loop ends at
            // its 50 000th trial if the residual is below 1, and never
            // otherwise.
            if (std::fabs(residual) < kFroudeRelaxedTolerance) {
                counter = kFroudeRelaxAfter + 1;
                r.converged = true;
            }
            break;
        }
    }
    r.iterations = counter > kFroudeRelaxAfter ? kFroudeRelaxAfter : r.evaluations;
    return r;
}

ConjugateResult CaladoConjugado(double y, double ycrit, double WN, double E, double Q)
{
    ConjugateResult r;
    if (y == ycrit) {
        r.yConj = ycrit;
        r.vConj = VelocidadDesdeCaudal(Q, GeometriaOvoide(WN, ycrit).A);
        r.found = true;
        return r;
    }

    const bool searchSubcritical = y < ycrit;
    long counter = 1;
    double lower = searchSubcritical ? ycrit : 0.0;
    double upper = searchSubcritical ? AlturaOvoide(WN) : ycrit;
    while (r.evaluations < kEvaluationGuard) {
        const double trial = (upper + lower) / 2.0;
        ++r.evaluations;
        r.yConj = trial;
        r.vConj = VelocidadDesdeCaudal(Q, GeometriaOvoide(WN, trial).A);
        const double residual = checked::finite(EnergiaEspecifica(r.vConj, trial) - E);
        if (std::fabs(residual) < kEnergyTolerance) {
            r.found = true;
            break;
        }
        ++counter;
        if (counter > kConjugateGiveUpAfter)
            break;
        const double oldLower = lower, oldUpper = upper;
        // On the subcritical branch E grows with the depth, on the
        // supercritical branch it falls.
        const double growing = searchSubcritical ? residual : -residual;
        if (!moveIncreasing(growing, trial, lower, upper)) {
            r.found = true;
            break;
        }
        if (lower == oldLower && upper == oldUpper) {
            // Every further trial repeats this one until the counter gives up.
            counter = kConjugateGiveUpAfter + 1;
            break;
        }
    }
    if (!r.found) {
        r.yConj = 0.0;
        r.vConj = 0.0;
    }
    r.iterations = counter > kConjugateGiveUpAfter ? kConjugateGiveUpAfter : r.evaluations;
    return r;
}

const SolverSet& fastSolvers()
{
    static constexpr SolverSet kFast{CaladoDesdeFroude, CaladoConjugado};
    return kFast;
}

CriticalState EstadoCritico(double WN, double n, double Q)
{
    return EstadoCritico(WN, n, Q, fastSolvers());
}

CriticalState EstadoCritico(double WN, double n, double Q, const SolverSet& solvers)
{
    const double F = 1.0;
    const SolverResult depth = solvers.froudeDepth(WN, Q, F);
    if (!depth.converged)
        throw EngineFault(EngineFault::Kind::NoConvergence);
    CriticalState c;
    c.ycrit = depth.y;
    const SectionGeometry g = GeometriaOvoide(WN, c.ycrit);
    const double Rh = RadioHidraulico(g.A, g.Pm);
    const double L = ProfundidadHidraulica(g.T, g.A);
    c.vcrit = VelocidadDesdeFroude(1.0, L);
    c.icrit = PendienteManning(n, c.vcrit, Rh);
    c.Emin = EnergiaEspecifica(c.vcrit, c.ycrit);
    return c;
}

} // namespace tubrix::engine
