/*
 * Implements the thirteen calculation methods as internal functions. Each solves the record's
 * unknowns from its given quantities, then passes the record to a shared tail that fills the
 * filling, Froude number and flow type, then the residuals and the full, peak, critical and
 * conjugate states. The public Metodo functions run them with fastSolvers and nothing prepared.
 * RunMethod dispatches by number with the caller's solvers and a Prepared record, letting a method
 * skip a depth search, the geometry or the peak state the checks already found. Every step writes
 * into the record in place, so order matters: HN, y and the geometry come before Rh, which comes
 * before the tail.
 */
#include "engine/methods.h"

#include "engine/fault.h"
#include "engine/friction.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"

namespace tubrix::engine {

namespace {

// Overwrites A, T and Pm from the current WN and y, so callers must have set y first.
void geometry(HojaCalculo& h)
{
    const SectionGeometry g = GeometriaOvoide(h.WN, h.y);
    h.A = g.A;
    h.T = g.T;
    h.Pm = g.Pm;
}

void depthFromPercentage(HojaCalculo& h, const Prepared& p)
{
    // Skipped when the checks already supplied the depth. For PorcY = 50 and WN = 1 this gives y =
    // 0.75 m.
    if (!p.depth)
        h.y = CaladoDesdePorcentaje(h.PorcY, h.WN);
}

void geometryOnce(HojaCalculo& h, const Prepared& p)
{
    if (!p.geometry)
        geometry(h);
}

ReferenceState peakState(const HojaCalculo& h, const Prepared& p, const Friction& f)
{
    // The prepared peak is reused only when every input it depends on matches exactly. That
    // includes the roughness the law holds now, which methods 3, 6, 11 and 13 may just have
    // replaced; otherwise the maximum is recomputed.
    if (p.peak && p.peak->WN == h.WN && p.peak->law == h.friction && p.peak->roughness == f.roughness() &&
        p.peak->nu == h.nu && p.peak->i == h.i)
        return p.peak->state;
    return f.maximum(h.WN, h.i);
}

// The record's friction law with the roughness it holds now (given, or
// found by the method).
Friction law(const HojaCalculo& h)
{
    return Friction::of(h);
}

// Steps shared by every tail after the flow state: velocity head and
// energy, the residuals, the reference states and the conjugate depth.
void referenceStates(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    // Built only after a method has stored any roughness it found, so the residual and every
    // reference state use that roughness.
    const Friction f = law(h);
    h.hv = AlturaVelocidad(h.v);
    h.E = EnergiaEspecifica(h.v, h.y);
    h.ResManning = f.residual(h.v, h.Rh, h.i);
    h.ResContinuidad = ResiduoContinuidad(h.v, h.A, h.Q);

    const ReferenceState full = f.full(h.WN, h.i);
    h.yQll = full.y;
    h.Qll = full.Q;
    h.vQll = full.v;
    const ReferenceState peak = peakState(h, p, f);
    h.yQmax = peak.y;
    h.Qmax = peak.Q;
    h.vQmax = peak.v;

    // The critical state depends on h.Q, so each method must have set the discharge before
    // reaching the tail.
    const CriticalState crit = EstadoCritico(h.WN, f, h.Q, s);
    h.ycrit = crit.ycrit;
    h.vcrit = crit.vcrit;
    h.icrit = crit.icrit;
    h.Emin = crit.Emin;

    // Needs h.E and h.ycrit from the steps above, so it has to stay last.
    const ConjugateResult conj = s.conjugateDepth(h.y, h.ycrit, h.WN, h.E, h.Q, s.arcs);
    h.yConj = conj.yConj;
    h.vConj = conj.vConj;
}

void commonTail(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    // K and F are derived here from Q and v, which the method must already have set.
    h.PorcY = PorcentajeCalado(h.y, h.HN);
    h.Amax = AreaMaxima(h.WN, h.HN);
    h.PorcA = PorcentajeArea(h.A, h.Amax);
    h.K = Transporte(h.Q, h.i);
    h.L = ProfundidadHidraulica(h.T, h.A);
    h.F = NumeroFroude(h.v, h.L);
    h.TipoFlujo = TipoDeFlujo(h.F);
    referenceStates(h, s, p);
}

// Method 8 keeps the given F and Q: the velocity follows from F, the slope
// from the friction law, and the continuity residual shows the solver's
// residual.
void froudeTail(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.PorcY = PorcentajeCalado(h.y, h.HN);
    h.Amax = AreaMaxima(h.WN, h.HN);
    h.PorcA = PorcentajeArea(h.A, h.Amax);
    h.L = ProfundidadHidraulica(h.T, h.A);
    h.v = VelocidadDesdeFroude(h.F, h.L);
    // The slope is derived only after v, because it needs the velocity that the given F fixes.
    h.i = law(h).slope(h.v, h.Rh);
    h.K = Transporte(h.Q, h.i);
    h.TipoFlujo = TipoDeFlujo(h.F);
    referenceStates(h, s, p);
}

void requireConverged(bool converged)
{
    if (!converged)
        throw EngineFault(EngineFault::Kind::NoConvergence);
}

void method1(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    const NormalDepthResult normal = CaladoNormal(h.WN, law(h), h.i, h.Q, s.arcs);
    // The depth and discharge are written before the convergence check, so a throw leaves the
    // solver's values in the record.
    h.y = normal.y;
    h.Q = normal.Q;
    requireConverged(normal.converged);
    geometry(h);
    // After the depth is found, v is recomputed by continuity and i from the law, so both describe
    // the converged state.
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = law(h).slope(h.v, h.Rh);
    commonTail(h, s, p);
}

void method2(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    // Method 2 is given y, so the geometry is reused when the checks already computed it for that
    // depth.
    geometryOnce(h, p);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = law(h).slope(h.v, h.Rh);
    commonTail(h, s, p);
}

void method3(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    // The found roughness is stored first. The next law(h) builds a new law with it, so the
    // velocity comes from the law rather than staying Q / A.
    law(h).store(h, law(h).roughnessFromDischarge(h.A, h.Q, h.i, h.Rh));
    h.v = law(h).velocity(h.i, h.Rh);
    commonTail(h, s, p);
}

void method4(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    // The depth is sought from the continuity area Q / v.
    h.A = AreaDesdeCaudal(h.Q, h.v);
    const SolverResult depth = CaladoDesdeArea(h.A, h.WN, s.arcs);
    h.y = depth.y;
    requireConverged(depth.converged);
    // An area equal to the full area is found above the crown, where the top
    // width vanishes; such a flow is computed as a full pipe, just below the
    // crown, like a depth given equal to the height.
    if (h.y >= h.WN * 1.5) {
        h.y = h.WN * 1.5;
        // For WN = 1 this gives 1.5 - 1.5e-15 m, the same depth, in exact arithmetic, that
        // CapacidadSeccionLlena uses.
        h.y = h.y - h.y * 1e-15;
    }
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = law(h).slope(h.v, h.Rh);
    commonTail(h, s, p);
}

void method5(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    // Given y, n and i, the velocity and then the discharge follow directly, with no search.
    h.v = law(h).velocity(h.i, h.Rh);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    commonTail(h, s, p);
}

void method6(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    // The roughness found from y, v and i is stored before the tail, so the reference states use
    // it.
    law(h).store(h, law(h).roughness(h.i, h.v, h.Rh));
    commonTail(h, s, p);
}

void method7(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    h.i = law(h).slope(h.v, h.Rh);
    commonTail(h, s, p);
}

void method8(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    if (!p.depth) {
        // The Froude-depth search runs only when the checks have not already found y from F.
        const SolverResult depth = s.froudeDepth(h.WN, h.Q, h.F, s.arcs);
        h.y = depth.y;
        requireConverged(depth.converged);
    }
    geometryOnce(h, p);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    froudeTail(h, s, p);
}

void method9(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    // Methods 9 to 13 are given PorcY rather than y, so each derives the depth from it before the
    // geometry.
    depthFromPercentage(h, p);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    h.i = law(h).slope(h.v, h.Rh);
    commonTail(h, s, p);
}

void method10(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h, p);
    // As in method 2, the geometry prepared by the checks for this depth is reused rather than
    // recomputed.
    geometryOnce(h, p);
    h.v = VelocidadDesdeCaudal(h.Q, h.A);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.i = law(h).slope(h.v, h.Rh);
    commonTail(h, s, p);
}

void method11(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h, p);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    law(h).store(h, law(h).roughnessFromDischarge(h.A, h.Q, h.i, h.Rh));
    h.v = law(h).velocity(h.i, h.Rh);
    commonTail(h, s, p);
}

void method12(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h, p);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.v = law(h).velocity(h.i, h.Rh);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    commonTail(h, s, p);
}

void method13(HojaCalculo& h, const SolverSet& s, const Prepared& p)
{
    h.HN = AlturaOvoide(h.WN);
    depthFromPercentage(h, p);
    geometry(h);
    h.Rh = RadioHidraulico(h.A, h.Pm);
    h.Q = CaudalDesdeVelocidad(h.v, h.A);
    law(h).store(h, law(h).roughness(h.i, h.v, h.Rh));
    commonTail(h, s, p);
}

} // namespace

void Metodo1(HojaCalculo& h)
{
    method1(h, fastSolvers(), {});
}

void Metodo2(HojaCalculo& h)
{
    method2(h, fastSolvers(), {});
}

void Metodo3(HojaCalculo& h)
{
    method3(h, fastSolvers(), {});
}

void Metodo4(HojaCalculo& h)
{
    method4(h, fastSolvers(), {});
}

void Metodo5(HojaCalculo& h)
{
    method5(h, fastSolvers(), {});
}

void Metodo6(HojaCalculo& h)
{
    method6(h, fastSolvers(), {});
}

void Metodo7(HojaCalculo& h)
{
    method7(h, fastSolvers(), {});
}

void Metodo8(HojaCalculo& h)
{
    method8(h, fastSolvers(), {});
}

void Metodo9(HojaCalculo& h)
{
    method9(h, fastSolvers(), {});
}

void Metodo10(HojaCalculo& h)
{
    method10(h, fastSolvers(), {});
}

void Metodo11(HojaCalculo& h)
{
    method11(h, fastSolvers(), {});
}

void Metodo12(HojaCalculo& h)
{
    method12(h, fastSolvers(), {});
}

void Metodo13(HojaCalculo& h)
{
    method13(h, fastSolvers(), {});
}

bool RunMethod(int number, HojaCalculo& h, const SolverSet& solvers, const Prepared& prepared)
{
    using Method = void (*)(HojaCalculo&, const SolverSet&, const Prepared&);
    // Entry number k sits at index k - 1, so this order must match the method numbering.
    static constexpr Method kMethods[kMethodCount] = {
        method1, method2, method3,  method4,  method5,  method6,  method7,
        method8, method9, method10, method11, method12, method13,
    };
    // A number outside 1 to 13 returns before any field of the record is written.
    if (number < 1 || number > kMethodCount)
        return false;
    kMethods[number - 1](h, solvers, prepared);
    return true;
}

} // namespace tubrix::engine
