/*
 * Evaluates the closed-form uniform-flow relations one formula at a time, each wrapped in the
 * checked division, power, root and finiteness helpers so that a bad input throws rather than
 * spreading NaN or infinity. stateAtDepth combines the section geometry, Manning's velocity and
 * continuity. CapacidadMaxima and CapacidadSeccionLlena use it to give the reference states at two
 * fixed depths.
 */
#include "engine/hydraulics.h"

#include "engine/fault.h"
#include "engine/geometry.h"

#include <cmath>

namespace tubrix::engine {

using checked::div;
using checked::finite;

namespace {
// The exponents are the double quotients, applied with the general power
// function, not sqrt or cbrt: the results must follow the same rounding.
const double kHalf = 1.0 / 2.0;
const double kTwoThirds = 2.0 / 3.0;
const double kFourThirds = 4.0 / 3.0;

// Squares through finite, so an overflowing n or v throws here.
double square(double x)
{
    return finite(x * x);
}
} // namespace

double CaladoDesdePorcentaje(double PorcY, double WN)
{
    return finite(PorcY * WN * 1.5 / 100.0);
}

double PorcentajeCalado(double y, double HN)
{
    return finite(div(y, HN) * 100.0);
}

double PorcentajeArea(double A, double Amax)
{
    return finite(div(A, Amax) * 100.0);
}

double RadioHidraulico(double A, double Pm)
{
    return div(A, Pm);
}

double ProfundidadHidraulica(double T, double A)
{
    return div(A, T);
}

double VelocidadManning(double i, double n, double Rh)
{
    return div(finite(checked::pow(i, kHalf) * checked::pow(Rh, kTwoThirds)), n);
}

double RugosidadManning(double i, double v, double Rh)
{
    // Reuses the velocity formula with v in n's place. Because the relation is symmetric in n and
    // v, dividing i^(1/2) Rh^(2/3) by v gives n.
    return VelocidadManning(i, v, Rh);
}

double RugosidadDesdeCaudal(double A, double Q, double i, double Rh)
{
    return div(finite(checked::pow(i, kHalf) * checked::pow(Rh, kTwoThirds) * A), Q);
}

double PendienteManning(double n, double v, double Rh)
{
    return div(finite(square(n) * square(v)), checked::pow(Rh, kFourThirds));
}

double CaudalDesdeVelocidad(double v, double A)
{
    return finite(v * A);
}

double VelocidadDesdeCaudal(double Q, double A)
{
    return div(Q, A);
}

double AreaDesdeCaudal(double Q, double v)
{
    return div(Q, v);
}

double NumeroFroude(double v, double L)
{
    return div(v, checked::sqrt(finite(kGravity * L)));
}

double VelocidadDesdeFroude(double F, double L)
{
    return finite(F * checked::sqrt(finite(kGravity * L)));
}

double AlturaVelocidad(double v)
{
    return square(v) / kTwiceGravity;
}

double EnergiaEspecifica(double v, double y)
{
    return finite(square(v) / kTwiceGravity + y);
}

double Transporte(double Q, double i)
{
    // A zero slope makes the divisor zero, which div turns into a throw.
    return div(Q, checked::sqrt(i));
}

double ResiduoManning(double n, double v, double Rh, double i)
{
    return finite(PendienteManning(n, v, Rh) - i);
}

double ResiduoContinuidad(double v, double A, double Q)
{
    return finite(v * A - Q);
}

const char* TipoDeFlujo(double F)
{
    const char* type = kSupercritico;
    if (F < 1.0)
        type = kSubcritico;
    else if (F == 1.0)
        type = kCritico;
    // The tolerance test overrides the exact comparison above. For example, F = 0.99995 is first
    // classed subcritical and F = 1.00005 supercritical, and both end up critical.
    if (std::fabs(F - 1.0) < 0.0001)
        type = kCritico;
    return type;
}

namespace {
ReferenceState stateAtDepth(double WN, double n, double i, double y)
{
    const SectionGeometry g = GeometriaOvoide(WN, y);
    const double Rh = RadioHidraulico(g.A, g.Pm);
    const double v = VelocidadManning(i, n, Rh);
    return {y, finite(v * g.A), v};
}
} // namespace

ReferenceState CapacidadMaxima(double WN, double n, double i)
{
    return stateAtDepth(WN, n, i, finite(kMaxDischargeDepthFraction * WN));
}

ReferenceState CapacidadSeccionLlena(double WN, double n, double i)
{
    // Keeps the depth 1.5e-15 WN below the crown so the top width stays positive. For WN = 1 the
    // depth is 1.5 - 1.5e-15 m.
    return stateAtDepth(WN, n, i, finite(1.5 * WN - 1.5e-15 * WN));
}

double TensionTangencial(double Rh, double i)
{
    return checked::finite(kWaterDensity * kGravity * Rh * i);
}

} // namespace tubrix::engine
