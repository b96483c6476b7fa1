#include "engine/methods.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"

namespace tubrix::engine {

namespace {

void geometry(HojaCalculo& h)
{
    const SectionGeometry g = GeometriaOvoide(h.WN, h.y);
    h.A = g.A;
    h.T = g.T;
    h.Pm = g.Pm;
}

void depthFromPercentage(HojaCalculo& h)
{
    h.y = CaladoDesdePorcentaje(h.PorcY, h.WN);
}

// Steps shared by every tail after the flow state: velocity head and
// energy, the residuals, the reference states and the conjugate depth.
void referenceStates(HojaCalculo& h)
{
    h.hv = AlturaVelocidad(h.v);
    h.E = EnergiaEspecifica(h.v, h.y);
    h.ResManning = ResiduoManning(h.n, h.v, h.Rh, h.i);
    h.ResContinuidad = ResiduoContinuidad(h.v, h.A, h.Q);

    const ReferenceState full = CapacidadSeccionLlena(h.WN, h.n, h.i);
    h.yQll = full.y;
    h.Qll = full.Q;
    h.vQll = full.v;
    const ReferenceState peak = CapacidadMaxima(h.WN, h.n, h.i);
    h.yQmax = peak.y;
    h.Qmax = peak.Q;
    h.vQmax = peak.v;

    const CriticalState crit = EstadoCritico(h.WN, h.n, h.Q);
    h.ycrit = crit.ycrit;
    h.vcrit = crit.vcrit;
    h.icrit = crit.icrit;
    h.Emin = crit.Emin;

    const ConjugateResult conj = CaladoConjugado(h.y, h.ycrit, h.WN, h.E, h.Q);
    h.yConj = conj.yConj;
    h.vConj = conj.vConj;
}

void commonTail(HojaCalculo& h)
{
    h.PorcY = PorcentajeCalado(h.y, h.HN);
    h.Amax = AreaMaxima(h.WN, h.HN);
    h.PorcA = PorcentajeArea(h.A, h.Amax);
    h.K = Transporte(h.Q, h.i);
    h.L = ProfundidadHidraulica(h.T, h.A);
    h.F = NumeroFroude(h.v, h.L);
    h.TipoFlujo = TipoDeFlujo(h.F);
    referenceStates(h);
}

// Method 8 keeps the given F and Q: the velocity follows from F, the slope
// from Manning, and the continuity residual shows the solver's residual.
void froudeTail(HojaCalculo& h)
{
    h.PorcY = PorcentajeCalado(h.y, h.HN);
    h.Amax = AreaMaxima(h.WN, h.HN);
    h.PorcA = PorcentajeArea(h.A, h.Amax);
    h.L = ProfundidadHidraulica(h.T, h.A);
    h.v = VelocidadDesdeFroude(h.F, h.L);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    h.K = Transporte(h.Q, h.i);
    h.TipoFlujo = TipoDeFlujo(h.F);
    referenceStates(h);
}

void requireConverged(bool converged)
{
    if (!converged)
        throw EngineFault(EngineFault::Kind::NoConvergence);
}

} // namespace

void Metodo1(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    const NormalDepthResult normal = CaladoNormal(h.WN, h.n, h.i, h.Q);
    h.y = normal.y;
    h.Q = normal.Q;
    requireConverged(normal.converged);
    geometry(h);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    commonTail(h);
}

void Metodo2(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    commonTail(h);
}

void Metodo3(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.n = RugosidadDesdeCaudal(h.A, h.Q, h.i, h.Rh);
    h.v = VelocidadManning(h.i, h.n, h.Rh);
    commonTail(h);
}

void Metodo4(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    h.A = AreaDesdeCaudal(h.Q, h.v);
    const SolverResult depth = CaladoDesdeArea(h.A, h.WN);
    h.y = depth.y;
    requireConverged(depth.converged);
    // An area equal to the full area is found above the crown, where the top
    // width vanishes; such a flow is computed as a full pipe, just below the
    // crown, like a depth given equal to the height.
    if (h.y >= h.WN * 1.5) {
        h.y = h.WN * 1.5;
        h.y = h.y - h.y * 1e-15;
    }
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    commonTail(h);
}

void Metodo5(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.v = VelocidadManning(h.i, h.n, h.Rh);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    commonTail(h);
}

void Metodo6(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    h.n = RugosidadManning(h.i, h.v, h.Rh);
    commonTail(h);
}

void Metodo7(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    commonTail(h);
}

void Metodo8(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    const SolverResult depth = CaladoDesdeFroude(h.WN, h.Q, h.F);
    h.y = depth.y;
    requireConverged(depth.converged);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    froudeTail(h);
}

void Metodo9(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    commonTail(h);
}

void Metodo10(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h);
    geometry(h);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = PendienteManning(h.n, h.v, h.Rh);
    commonTail(h);
}

void Metodo11(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.n = RugosidadDesdeCaudal(h.A, h.Q, h.i, h.Rh);
    h.v = VelocidadManning(h.i, h.n, h.Rh);
    commonTail(h);
}

void Metodo12(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.v = VelocidadManning(h.i, h.n, h.Rh);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    commonTail(h);
}

void Metodo13(HojaCalculo& h)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    h.n = RugosidadManning(h.i, h.v, h.Rh);
    commonTail(h);
}

bool RunMethod(int number, HojaCalculo& h)
{
    using Method = void (*)(HojaCalculo&);
    static constexpr Method kMethods[kMethodCount] = {
        Metodo1, Metodo2, Metodo3, Metodo4, Metodo5, Metodo6, Metodo7,
        Metodo8, Metodo9, Metodo10, Metodo11, Metodo12, Metodo13,
    };
    if (number < 1 || number > kMethodCount)
        return false;
    kMethods[number - 1](h);
    return true;
}

} // namespace tubrix::engine
