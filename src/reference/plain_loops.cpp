/*
 * Two bisections over the depth of the section that GeometriaOvoide describes. Each counts every
 * trial, so their depths and counts can be compared with the engine's solvers; plainSolvers packs
 * both for a whole method run.
 */
#include "reference/plain_loops.h"

#include "engine/geometry.h"
#include "engine/hydraulics.h"

#include <cmath>

namespace tubrix::engine::plain {

SolverResult CaladoDesdeFroude(double WN, double Qtarget, double F, long maxTrials)
{
    SolverResult r;
    long counter = 1;
    double lower = 0.0;
    double upper = WN * 1.5;
    // Bisects depth on [0, 1.5·WN]; a positive residual, meaning too much discharge at Froude F,
    // lowers the upper bound.
    while (r.evaluations < maxTrials) {
        const double y = (upper + lower) / 2.0;
        r.y = y;
        ++r.evaluations;
        const SectionGeometry g = GeometriaOvoide(WN, y);
        const double L = ProfundidadHidraulica(g.T, g.A);
        const double residual = VelocidadDesdeFroude(F, L) * g.A - Qtarget;
        if (std::fabs(residual) < 1e-10) {
            r.converged = true;
            break;
        }
        ++counter;
        // counter runs one ahead of the trial count here, so from the 50 000th trial on any
        // residual below 1.0 ends the search as converged.
        if (counter > 50000) {
            const double a = std::fabs(residual);
            if (a < 6e-6 || a < 6e-5 || a < 6e-4 || a < 6e-3 || a < 0.06 || a < 0.6 || a < 1.0) {
                r.converged = true;
                break;
            }
        }
        if (residual > 0)
            upper = y;
        else if (residual < 0)
            lower = y;
        else {
            r.converged = true;
            break;
        }
    }
    // Every trial is one evaluation, so the two counts are equal.
    r.iterations = r.evaluations;
    return r;
}

ConjugateResult CaladoConjugado(double y, double ycrit, double WN, double E, double Q)
{
    ConjugateResult r;
    long counter = 1;
    double lower = 0.0;
    double upper = ycrit;
    // Below ycrit the conjugate is sought in [ycrit, 1.5·WN]; at or above it, y == ycrit included,
    // it is sought in [0, ycrit].
    if (y < ycrit) {
        lower = ycrit;
        upper = WN * 1.5;
    }
    for (;;) {
        const double trial = (upper + lower) / 2.0;
        ++r.evaluations;
        r.yConj = trial;
        r.vConj = Q / GeometriaOvoide(WN, trial).A;
        const double residual = r.vConj * r.vConj / 19.62 + trial - E;
        if (std::fabs(residual) < 1e-14) {
            r.found = true;
            break;
        }
        ++counter;
        // On the 10 000th trial the search gives up: depth and velocity are reset to 0 and found
        // stays false.
        if (counter > 10000) {
            r.yConj = 0.0;
            r.vConj = 0.0;
            break;
        }
        // The two brackets need opposite moves for the same sign of residual.
        const bool goUp = y < ycrit ? residual < 0 : residual > 0;
        const bool goDown = y < ycrit ? residual > 0 : residual < 0;
        if (goUp)
            lower = trial;
        else if (goDown)
            upper = trial;
        else {
            r.found = true;
            break;
        }
    }
    r.iterations = r.evaluations;
    return r;
}

const SolverSet& plainSolvers()
{
    // The plain loops work the section out from scratch, as the program did
    // when they were its searches.
    static constexpr SolverSet kPlain{
        [](double WN, double Q, double F, Arcs) { return CaladoDesdeFroude(WN, Q, F); },
        [](double y, double ycrit, double WN, double E, double Q, Arcs) { return CaladoConjugado(y, ycrit, WN, E, Q); },
        Arcs::FromScratch};
    return kPlain;
}

} // namespace tubrix::engine::plain
