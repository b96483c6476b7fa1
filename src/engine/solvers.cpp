#include "engine/solvers.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"

#include <cmath>
#include <limits>
#include <optional>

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

// The bracket of a bisection on the depth. `trial` is its midpoint; `move`
// puts one end on the trial by the sign of a residual that grows with the
// depth and tells whether the bracket changed.
class Bracket {
  public:
    enum class Move {
        Moved,     // one end moved: the next trial differs
        ExactRoot, // the residual is exactly 0
        Stuck,     // the midpoint rounds onto an end: every later trial repeats this one
    };

    Bracket(double lower, double upper) : m_lower(lower), m_upper(upper) {}

    double trial() const { return (m_upper + m_lower) / 2.0; }

    Move move(double growingResidual, double trial)
    {
        const double lower = m_lower, upper = m_upper;
        if (growingResidual > 0)
            m_upper = trial;
        else if (growingResidual < 0)
            m_lower = trial;
        else
            return Move::ExactRoot;
        return m_lower == lower && m_upper == upper ? Move::Stuck : Move::Moved;
    }

  private:
    double m_lower, m_upper;
};

// A search on [lower, upper] for a residual that grows with the depth and
// has no counter: it ends on the tolerance, on an exact root, or where the
// bracket sticks, accepting the depth there when the residual is within the
// rounding of the searched quantity. `quantityAt(y)` gives that quantity;
// its value at the first trial sets the rounding scale.
template <typename Quantity>
SolverResult searchIncreasing(double lower, double upper, double target, double tolerance, Quantity quantityAt)
{
    SolverResult r;
    Bracket bracket(lower, upper);
    double scale = 0.0;
    while (r.evaluations < kEvaluationGuard) {
        r.y = bracket.trial();
        ++r.evaluations;
        const double value = quantityAt(r.y);
        const double residual = checked::finite(value - target);
        if (r.evaluations == 1)
            scale = value;
        if (std::fabs(residual) < tolerance) {
            r.converged = true;
            break;
        }
        const Bracket::Move move = bracket.move(residual, r.y);
        if (move != Bracket::Move::Moved) {
            r.converged = move == Bracket::Move::ExactRoot || withinRounding(residual, scale);
            break;
        }
    }
    r.iterations = r.evaluations;
    return r;
}

double dischargeAt(const Ovoide& section, const Friction& friction, double i, double y)
{
    const SectionGeometry g = section.at(y);
    const double Rh = RadioHidraulico(g.A, g.Pm);
    const double v = friction.velocityOrZero(i, Rh);
    return CaudalDesdeVelocidad(v, g.A);
}

double fullBracket(double WN)
{
    return checked::finite(kMaxDischargeDepthFraction * WN * 2.0);
}

} // namespace

SolverResult CaladoDesdeArea(double Atarget, double WN, Arcs arcs)
{
    const Ovoide section(WN, arcs);
    return searchIncreasing(0.0, fullBracket(WN), Atarget, kAreaTolerance,
                            [&section](double y) { return section.at(y).A; });
}

NormalDepthResult CaladoNormal(double WN, double n, double i, double Qtarget, Arcs arcs)
{
    return CaladoNormal(WN, Friction::manning(n), i, Qtarget, arcs);
}

NormalDepthResult CaladoNormal(double WN, const Friction& friction, double i, double Qtarget, Arcs arcs)
{
    // The sheet's discharge is rewritten with the discharge at the depth
    // found, which the last evaluation computed.
    NormalDepthResult r;
    const Ovoide section(WN, arcs);
    // The first trial is the depth of maximum discharge: Manning's fixed
    // fraction of the width, or the peak the other law's search finds.
    const double upper =
        friction.law() == FrictionLaw::Manning ? fullBracket(WN) : checked::finite(2.0 * friction.maximum(WN, i).y);
    static_cast<SolverResult&>(r) = searchIncreasing(0.0, upper, Qtarget, kDischargeTolerance, [&](double y) {
        r.Q = dischargeAt(section, friction, i, y);
        return r.Q;
    });
    return r;
}

std::optional<NormalDepthResult> CaladoNormalSuperior(double WN, double n, double i, double Qtarget)
{
    return CaladoNormalSuperior(WN, Friction::manning(n), i, Qtarget);
}

std::optional<NormalDepthResult> CaladoNormalSuperior(double WN, const Friction& friction, double i, double Qtarget)
{
    const ReferenceState full = friction.full(WN, i);
    const ReferenceState peak = friction.maximum(WN, i);
    if (!(Qtarget > full.Q && Qtarget <= peak.Q))
        return std::nullopt;
    NormalDepthResult r;
    if (Qtarget == peak.Q) {
        r.y = peak.y;
        r.Q = peak.Q;
        r.converged = true;
        return r;
    }
    // Above the depth of maximum discharge Q falls with the depth: search
    // on -Q, which grows.
    const Ovoide section(WN);
    static_cast<SolverResult&>(r) = searchIncreasing(peak.y, full.y, -Qtarget, kDischargeTolerance, [&](double y) {
        r.Q = dischargeAt(section, friction, i, y);
        return -r.Q;
    });
    if (!r.converged)
        throw EngineFault(EngineFault::Kind::NoConvergence);
    return r;
}

std::optional<double> OtroCaladoNormal(double WN, const Friction& friction, double i, double Q, double y)
{
    try {
        const ReferenceState peak = friction.maximum(WN, i);
        if (y <= peak.y) {
            if (const std::optional<NormalDepthResult> upper = CaladoNormalSuperior(WN, friction, i, Q))
                return upper->y;
        } else if (Q <= peak.Q && Q > friction.full(WN, i).Q) {
            const NormalDepthResult lower = CaladoNormal(WN, friction, i, Q);
            if (lower.converged)
                return lower.y;
        }
    } catch (const EngineFault&) {
    }
    return std::nullopt;
}

SolverResult CaladoDesdeFroude(double WN, double Qtarget, double F, Arcs arcs)
{
    SolverResult r;
    long counter = 1;
    Bracket bracket(0.0, AlturaOvoide(WN));
    const Ovoide section(WN, arcs);
    while (r.evaluations < kEvaluationGuard) {
        r.y = bracket.trial();
        ++r.evaluations;
        const SectionGeometry g = section.at(r.y);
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
        const Bracket::Move move = bracket.move(residual, r.y);
        if (move == Bracket::Move::ExactRoot) {
            r.converged = true;
            break;
        }
        if (move == Bracket::Move::Stuck) {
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

ConjugateResult CaladoConjugado(double y, double ycrit, double WN, double E, double Q, Arcs arcs)
{
    ConjugateResult r;
    if (y == ycrit) {
        r.yConj = ycrit;
        r.vConj = VelocidadDesdeCaudal(Q, Ovoide(WN, arcs).at(ycrit).A);
        r.found = true;
        return r;
    }

    const bool searchSubcritical = y < ycrit;
    long counter = 1;
    Bracket bracket(searchSubcritical ? ycrit : 0.0, searchSubcritical ? AlturaOvoide(WN) : ycrit);
    const Ovoide section(WN, arcs);
    while (r.evaluations < kEvaluationGuard) {
        const double trial = bracket.trial();
        ++r.evaluations;
        r.yConj = trial;
        r.vConj = VelocidadDesdeCaudal(Q, section.at(trial).A);
        const double residual = checked::finite(EnergiaEspecifica(r.vConj, trial) - E);
        if (std::fabs(residual) < kEnergyTolerance) {
            r.found = true;
            break;
        }
        ++counter;
        if (counter > kConjugateGiveUpAfter)
            break;
        // On the subcritical branch E grows with the depth, on the
        // supercritical branch it falls.
        const Bracket::Move move = bracket.move(searchSubcritical ? residual : -residual, trial);
        if (move == Bracket::Move::ExactRoot) {
            r.found = true;
            break;
        }
        if (move == Bracket::Move::Stuck) {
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
    static constexpr SolverSet kFast{CaladoDesdeFroude, CaladoConjugado, Arcs::PerWidth};
    return kFast;
}

CriticalState EstadoCritico(double WN, double n, double Q, const SolverSet& solvers)
{
    return EstadoCritico(WN, Friction::manning(n), Q, solvers);
}

CriticalState EstadoCritico(double WN, const Friction& friction, double Q, const SolverSet& solvers)
{
    const double F = 1.0;
    const SolverResult depth = solvers.froudeDepth(WN, Q, F, solvers.arcs);
    if (!depth.converged)
        throw EngineFault(EngineFault::Kind::NoConvergence);
    CriticalState c;
    c.ycrit = depth.y;
    const SectionGeometry g = GeometriaOvoide(WN, c.ycrit);
    const double Rh = RadioHidraulico(g.A, g.Pm);
    const double L = ProfundidadHidraulica(g.T, g.A);
    c.vcrit = VelocidadDesdeFroude(1.0, L);
    c.icrit = friction.slope(c.vcrit, Rh);
    c.Emin = EnergiaEspecifica(c.vcrit, c.ycrit);
    return c;
}

} // namespace tubrix::engine
