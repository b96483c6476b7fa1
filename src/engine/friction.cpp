#include "engine/friction.h"

#include "engine/fault.h"
#include "engine/geometry.h"

#include <cmath>
#include <limits>
#include <optional>

namespace tubrix::engine {

using checked::div;
using checked::finite;

namespace {

// The hydraulic diameter and sqrt(2 g 4Rh i).
struct LawScale {
    double D; // 4 Rh (m)
    double s; // m/s
};

LawScale scaleOf(double i, double Rh)
{
    const double D = finite(4.0 * Rh);
    return {D, checked::sqrt(finite(kTwiceGravity * D * i))};
}

constexpr double kDwaExponent = 0.625;
constexpr double kLn10 = 2.302585092994045684;

// The depth taken as full, a hair below the crown, as for Manning.
double fullDepth(double WN)
{
    return finite(1.5 * WN - 1.5e-15 * WN);
}

} // namespace

double ViscosidadAgua(double celsius)
{
    return div(1.792e-6, finite(1.0 + 0.0337 * celsius + 0.000221 * celsius * celsius));
}

double VelocidadColebrook(double i, double kb, double nu, double Rh)
{
    const LawScale l = scaleOf(i, Rh);
    const double term = finite(div(2.51 * nu, finite(l.D * l.s)) + div(kb, finite(14.84 * Rh)));
    if (!(term > 0.0) || !(term < 1.0))
        throw EngineFault(EngineFault::Kind::NoTurbulentFlow);
    return finite(-2.0 * checked::log10(term) * l.s);
}

double RugosidadColebrook(double i, double v, double nu, double Rh)
{
    const LawScale l = scaleOf(i, Rh);
    const double wall = finite(std::pow(10.0, finite(div(-v, finite(2.0 * l.s)))));
    return finite(14.84 * Rh * (wall - div(2.51 * nu, finite(l.D * l.s))));
}

double PendienteColebrook(double kb, double v, double nu, double Rh)
{
    if (!(v > 0.0))
        throw EngineFault(EngineFault::Kind::InvalidOperation);
    const double D = finite(4.0 * Rh);
    const double a = div(2.51 * nu, D);           // times 1/s: the viscous term
    const double b = div(kb, finite(14.84 * Rh)); // the roughness term
    if (!(b < 1.0))
        throw EngineFault(EngineFault::Kind::NoTurbulentFlow);
    // v(s) = -2 s log10(a/s + b) grows strictly with s where a/s + b < 1,
    // from 0 at s = a / (1 - b): the root lies above that.
    auto f = [&](double s) { return -2.0 * s * decimalLog(a / s + b) - v; };
    auto slopeOfF = [&](double s) {
        const double x = a / s + b;
        return -2.0 * decimalLog(x) + 2.0 / kLn10 * (a / s) / x;
    };
    double lower = div(a, 1.0 - b);
    double upper = std::max(2.0 * lower, v);
    for (int k = 0; f(upper) <= 0.0; ++k) {
        if (k > 2000)
            throw EngineFault(EngineFault::Kind::NoConvergence);
        lower = upper;
        upper = finite(2.0 * upper);
    }
    // Newton's step on s, kept inside the bracket, else bisection; ends
    // where the step is below the rounding of s or the bracket stops
    // shrinking.
    double s = 0.5 * (lower + upper);
    for (int k = 0; k < 400; ++k) {
        const double fs = f(s);
        if (fs == 0.0)
            break;
        if (fs < 0.0)
            lower = s;
        else
            upper = s;
        double next = s - fs / slopeOfF(s);
        if (!(next > lower && next < upper))
            next = 0.5 * (lower + upper);
        const bool settled = std::fabs(next - s) <= 2.0 * std::numeric_limits<double>::epsilon() * s;
        s = next;
        if (settled || !(lower < upper) || next == lower || next == upper)
            break;
    }
    return finite(div(s * s, finite(kTwiceGravity * D)));
}

Friction Friction::manning(double n)
{
    return Friction(FrictionLaw::Manning, n, 0.0, 0.0);
}

Friction Friction::colebrook(FrictionLaw treatment, double kb, double nu, double WN)
{
    double RhFull = 0.0;
    if (treatment == FrictionLaw::ColebrookDwa) {
        const SectionGeometry g = GeometriaOvoide(WN, fullDepth(WN));
        RhFull = RadioHidraulico(g.A, g.Pm);
    }
    return Friction(treatment, kb, nu, RhFull);
}

Friction Friction::of(const HojaCalculo& h)
{
    if (h.friction == FrictionLaw::Manning)
        return manning(h.n);
    return colebrook(h.friction, h.kb, h.nu, h.WN);
}

double Friction::scaleToDepth(double Rh) const
{
    if (m_law != FrictionLaw::ColebrookDwa)
        return 1.0;
    return checked::pow(div(Rh, m_RhFull), kDwaExponent);
}

double Friction::velocity(double i, double Rh) const
{
    switch (m_law) {
    case FrictionLaw::Manning: return VelocidadManning(i, m_roughness, Rh);
    case FrictionLaw::Colebrook: return VelocidadColebrook(i, m_roughness, m_nu, Rh);
    case FrictionLaw::ColebrookDwa:
        return finite(VelocidadColebrook(i, m_roughness, m_nu, m_RhFull) * scaleToDepth(Rh));
    }
    return 0.0;
}

double Friction::velocityOrZero(double i, double Rh) const
{
    if (m_law == FrictionLaw::Manning)
        return VelocidadManning(i, m_roughness, Rh);
    try {
        return velocity(i, Rh);
    } catch (const EngineFault& fault) {
        if (fault.kind() != EngineFault::Kind::NoTurbulentFlow)
            throw;
        return 0.0;
    }
}

double Friction::slope(double v, double Rh) const
{
    switch (m_law) {
    case FrictionLaw::Manning: return PendienteManning(m_roughness, v, Rh);
    case FrictionLaw::Colebrook: return PendienteColebrook(m_roughness, v, m_nu, Rh);
    case FrictionLaw::ColebrookDwa: return PendienteColebrook(m_roughness, div(v, scaleToDepth(Rh)), m_nu, m_RhFull);
    }
    return 0.0;
}

double Friction::roughness(double i, double v, double Rh) const
{
    switch (m_law) {
    case FrictionLaw::Manning: return RugosidadManning(i, v, Rh);
    case FrictionLaw::Colebrook: return RugosidadColebrook(i, v, m_nu, Rh);
    case FrictionLaw::ColebrookDwa: return RugosidadColebrook(i, div(v, scaleToDepth(Rh)), m_nu, m_RhFull);
    }
    return 0.0;
}

double Friction::roughnessFromDischarge(double A, double Q, double i, double Rh) const
{
    if (m_law == FrictionLaw::Manning)
        return RugosidadDesdeCaudal(A, Q, i, Rh);
    return roughness(i, VelocidadDesdeCaudal(Q, A), Rh);
}

double Friction::residual(double v, double Rh, double i) const
{
    if (m_law == FrictionLaw::Manning)
        return ResiduoManning(m_roughness, v, Rh, i);
    return finite(slope(v, Rh) - i);
}

ReferenceState Friction::full(double WN, double i) const
{
    if (m_law == FrictionLaw::Manning)
        return CapacidadSeccionLlena(WN, m_roughness, i);
    const double y = fullDepth(WN);
    const SectionGeometry g = GeometriaOvoide(WN, y);
    const double v = velocity(i, RadioHidraulico(g.A, g.Pm));
    return {y, CaudalDesdeVelocidad(v, g.A), v};
}

namespace {

// The depth of the maximum of f on [a, b], from the start x, by Brent's
// method (parabolic steps through the last three points, a golden-section
// step where a parabola would not shrink the bracket), to a bracket of
// `tolerance` about the maximum: a dozen evaluations where a golden-section
// search alone would take some forty-five.
template <typename F> double maximumOf(F f, double a, double b, double x, double tolerance)
{
    constexpr double kGolden = 0.3819660112501051; // (3 - sqrt 5) / 2
    double w = x, v = x;
    double fx = -f(x), fw = fx, fv = fx; // minimise -f
    double d = 0.0, e = 0.0;
    for (int k = 0; k < 200; ++k) {
        const double middle = 0.5 * (a + b);
        const double tol1 = tolerance * std::fabs(x) + 1e-300, tol2 = 2.0 * tol1;
        if (std::fabs(x - middle) <= tol2 - 0.5 * (b - a))
            break;
        bool golden = true;
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double previous = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * previous) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = x < middle ? tol1 : -tol1;
                golden = false;
            }
        }
        if (golden) {
            e = x >= middle ? a - x : b - x;
            d = kGolden * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0 ? tol1 : -tol1);
        const double fu = -f(u);
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    return x;
}

// The last maximum found on this thread, by everything it depends on: a
// calculation asks for the same one more than once (its checks, then the
// normal-depth search's bracket).
struct PeakMemo {
    FrictionLaw law;
    double roughness, nu, WN, i;
    ReferenceState state;
};
thread_local std::optional<PeakMemo> tLastPeak;

} // namespace

ReferenceState Friction::maximum(double WN, double i) const
{
    if (m_law == FrictionLaw::Manning)
        return CapacidadMaxima(WN, m_roughness, i);
    if (tLastPeak && tLastPeak->law == m_law && tLastPeak->roughness == m_roughness && tLastPeak->nu == m_nu &&
        tLastPeak->WN == WN && tLastPeak->i == i)
        return tLastPeak->state;
    // Q(y) rises to one peak just below the crown and falls to Qll; it is
    // sought between 0.9 HN and the full depth from Manning's peak depth,
    // to a relative 1e-9 of the depth (Q is flat there, to far below its
    // rounding).
    const Ovoide section(WN);
    auto dischargeAt = [&](double y) {
        const SectionGeometry g = section.at(y);
        return CaudalDesdeVelocidad(velocityOrZero(i, RadioHidraulico(g.A, g.Pm)), g.A);
    };
    const double HN = AlturaOvoide(WN);
    const double y = maximumOf(dischargeAt, 0.9 * HN, fullDepth(WN), finite(kMaxDischargeDepthFraction * WN), 1e-9);
    const SectionGeometry g = section.at(y);
    const double v = velocity(i, RadioHidraulico(g.A, g.Pm));
    const ReferenceState state{y, CaudalDesdeVelocidad(v, g.A), v};
    tLastPeak = PeakMemo{m_law, m_roughness, m_nu, WN, i, state};
    return state;
}

void Friction::store(HojaCalculo& h, double roughness) const
{
    if (m_law == FrictionLaw::Manning) {
        h.n = roughness;
        return;
    }
    if (roughness < 0.0)
        throw EngineFault(EngineFault::Kind::BeyondSmoothWall);
    h.kb = roughness;
}

} // namespace tubrix::engine
