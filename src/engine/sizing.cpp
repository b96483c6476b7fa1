#include "engine/sizing.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"

#include <algorithm>
#include <cmath>

namespace tubrix::engine {

namespace {

// The relative width to which the continuous width and the least slope are
// sought: far below any tolerance of construction.
constexpr double kRelativeTolerance = 1e-12;
constexpr double kSteepest = kPendienteMaxima;

// The flow of Q at the depth y, with its section.
FlowAt flowAtDepth(double WN, double i, double Q, double y)
{
    const SectionGeometry g = GeometriaOvoide(WN, y);
    FlowAt f;
    f.y = y;
    f.yRatio = y / AlturaOvoide(WN);
    f.A = g.A;
    f.Rh = RadioHidraulico(g.A, g.Pm);
    f.v = VelocidadDesdeCaudal(Q, g.A);
    f.F = NumeroFroude(f.v, ProfundidadHidraulica(g.T, g.A));
    f.tau = TensionTangencial(f.Rh, i);
    return f;
}

// The least x in [lower, upper] for which `holds` (false at lower, true at
// upper), to a relative kRelativeTolerance.
template <typename Holds> double leastWhere(double lower, double upper, Holds holds)
{
    for (int k = 0; k < 200 && upper - lower > kRelativeTolerance * upper; ++k) {
        const double middle = 0.5 * (lower + upper);
        (holds(middle) ? upper : lower) = middle;
    }
    return upper;
}

std::vector<SizeCheck> checksOf(const SizeTrial& t, const SizingCriteria& c, double limitRatio)
{
    std::vector<SizeCheck> checks;
    const FlowAt* q = t.atQ ? &*t.atQ : nullptr;
    const FlowAt* m = t.atQmin ? &*t.atQmin : nullptr;
    // A flow with no normal depth within the section holds no check.
    checks.push_back({SizeCheck::Kind::Filling, q ? q->yRatio : NAN, limitRatio, t.carries});
    if (c.vmax)
        checks.push_back({SizeCheck::Kind::VelocityMax, q ? q->v : NAN, *c.vmax, q && q->v <= *c.vmax});
    if (c.vmin)
        checks.push_back({SizeCheck::Kind::VelocityMin, m ? m->v : NAN, *c.vmin, m && m->v >= *c.vmin});
    if (c.taumin)
        checks.push_back({SizeCheck::Kind::ShearMin, m ? m->tau : NAN, *c.taumin, m && m->tau >= *c.taumin});
    return checks;
}

// Whether the self-cleansing checks hold for Qmin in the width at slope i.
bool selfCleansing(double WN, const FrictionModel& friction, double i, double Qmin, const SizingCriteria& c)
{
    const std::optional<FlowAt> f = FlujoUniforme(WN, friction.at(WN), i, Qmin);
    return f && (!c.vmin || f->v >= *c.vmin) && (!c.taumin || f->tau >= *c.taumin);
}

// The least slope at which Qmin flows at vmin or faster: Qmin at vmin
// fills the area Qmin / vmin, whose depth sets the hydraulic radius, and
// the law gives the slope for vmin there. A steeper slope runs shallower
// and faster.
std::optional<double> leastSlopeForVelocity(double WN, const Friction& friction, double Qmin, double vmin)
{
    const double A = Qmin / vmin;
    if (!(A < AreaMaxima(WN, AlturaOvoide(WN))))
        return std::nullopt;
    const SolverResult depth = CaladoDesdeArea(A, WN);
    if (!depth.converged)
        return std::nullopt;
    const SectionGeometry g = GeometriaOvoide(WN, depth.y);
    return friction.slope(vmin, RadioHidraulico(g.A, g.Pm));
}

// The least slope at which Qmin's shear stress rho g Rh i reaches taumin:
// along the depth, the slope i(y) = taumin / (rho g Rh(y)) carries a
// discharge that grows with the depth; the depth where it is Qmin gives the
// slope.
std::optional<double> leastSlopeForShear(double WN, const Friction& friction, double Qmin, double taumin)
{
    auto slopeAt = [&](const SectionGeometry& g) {
        return taumin / (kWaterDensity * kGravity * RadioHidraulico(g.A, g.Pm));
    };
    double lower = 0, upper = friction.maximum(WN, 0.01).y;
    for (int k = 0; k < 200 && upper - lower > kRelativeTolerance * upper; ++k) {
        const double y = 0.5 * (lower + upper);
        const SectionGeometry g = GeometriaOvoide(WN, y);
        const double Q = g.A * friction.velocityOrZero(slopeAt(g), RadioHidraulico(g.A, g.Pm));
        (Q >= Qmin ? upper : lower) = y;
    }
    return slopeAt(GeometriaOvoide(WN, upper));
}

} // namespace

Friction FrictionModel::at(double WN) const
{
    if (law == FrictionLaw::Manning)
        return Friction::manning(roughness);
    return Friction::colebrook(law, roughness, nu, WN);
}

bool SizeTrial::allHold() const
{
    return std::all_of(checks.begin(), checks.end(), [](const SizeCheck& c) { return c.holds; });
}

double LlenadoMaximo()
{
    return kMaxDischargeDepthFraction / 1.5;
}

std::optional<FlowAt> FlujoUniforme(double WN, const Friction& friction, double i, double Q)
{
    if (!(Q <= friction.maximum(WN, i).Q))
        return std::nullopt;
    const NormalDepthResult normal = CaladoNormal(WN, friction, i, Q);
    if (!normal.converged)
        return std::nullopt;
    return flowAtDepth(WN, i, Q, normal.y);
}

double CapacidadLimite(double WN, const Friction& friction, double i, std::optional<double> maxFilling)
{
    if (!maxFilling)
        return friction.full(WN, i).Q;
    const SectionGeometry g = GeometriaOvoide(WN, *maxFilling * AlturaOvoide(WN));
    return CaudalDesdeVelocidad(friction.velocityOrZero(i, RadioHidraulico(g.A, g.Pm)), g.A);
}

std::optional<double> PendienteAutolimpieza(double WN, const Friction& friction, double Qmin,
                                            std::optional<double> vmin, std::optional<double> taumin)
{
    // Each check has its own least slope; the steeper one holds both.
    double least = 0;
    for (const std::optional<double>& slope : {vmin ? leastSlopeForVelocity(WN, friction, Qmin, *vmin) : 0.0,
                                               taumin ? leastSlopeForShear(WN, friction, Qmin, *taumin) : 0.0}) {
        if (!slope)
            return std::nullopt;
        least = std::max(least, *slope);
    }
    if (least > kSteepest)
        return std::nullopt;
    return least;
}

std::optional<double> PendienteMaximaVelocidad(double WN, const Friction& friction, double Q, double vmax)
{
    return leastSlopeForVelocity(WN, friction, Q, vmax);
}

SizingResult Dimensionar(const SizingInput& input, const std::vector<double>& series, const SizingCriteria& criteria)
{
    SizingResult r;
    const double Qmin = input.Qmin.value_or(input.Q);
    auto capacity = [&](double WN) { return CapacidadLimite(WN, input.friction.at(WN), input.i, criteria.maxFilling); };
    for (double WN : series) {
        SizeTrial t;
        t.WN = WN;
        t.HN = AlturaOvoide(WN);
        const Friction friction = input.friction.at(WN);
        t.capacity = capacity(WN);
        t.carries = input.Q <= t.capacity;
        t.atQ = FlujoUniforme(WN, friction, input.i, input.Q);
        t.atQmin = input.Qmin ? FlujoUniforme(WN, friction, input.i, Qmin) : t.atQ;
        r.trials.push_back(std::move(t));
        if (!r.chosen && r.trials.back().carries)
            r.chosen = r.trials.size() - 1;
    }
    r.candidate = r.chosen.value_or(r.trials.empty() ? 0 : r.trials.size() - 1);

    // The filling limit as y/HN: the given one, or the lower depth at which
    // the section carries Qll (the same fraction at every width).
    if (criteria.maxFilling) {
        r.limitRatio = *criteria.maxFilling;
    } else {
        const double WN = r.trials.empty() ? 1.0 : r.trials[r.candidate].WN;
        const Friction friction = input.friction.at(WN);
        const double Qll = friction.full(WN, input.i).Q;
        const NormalDepthResult atQll = CaladoNormal(WN, friction, input.i, Qll);
        r.limitRatio = atQll.y / AlturaOvoide(WN);
    }
    for (SizeTrial& t : r.trials)
        t.checks = checksOf(t, criteria, r.limitRatio);

    // The least continuous width. Under Manning the discharge at a given
    // filling grows as WN^(8/3): from a section of 1 m. Otherwise a search:
    // the capacity grows with the width.
    if (input.friction.law == FrictionLaw::Manning) {
        r.WNexact = std::pow(input.Q / capacity(1.0), 3.0 / 8.0);
    } else {
        double lower = 0.01, upper = 0.01;
        while (capacity(upper) < input.Q && upper < 1e4) {
            lower = upper;
            upper *= 2;
        }
        r.WNexact = leastWhere(lower, upper, [&](double WN) { return capacity(WN) >= input.Q; });
    }

    // Self-cleansing at the candidate: where it fails, the least slope
    // with which both checks would hold there.
    if (!r.trials.empty() && (criteria.vmin || criteria.taumin)) {
        const double WN = r.trials[r.candidate].WN;
        r.selfCleansingFails = !selfCleansing(WN, input.friction, input.i, Qmin, criteria);
        if (r.selfCleansingFails)
            r.leastSlope = PendienteAutolimpieza(WN, input.friction.at(WN), Qmin, criteria.vmin, criteria.taumin);
    }
    return r;
}

} // namespace tubrix::engine
