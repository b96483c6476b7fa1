/*
 * Builds the full-section reference for a width, friction law and slope, then evaluates the
 * uniform-flow elements at any depth against it. SeccionLlena must run first. ElementosHidraulicos
 * reads its yFull, HN, Qll, vll, Amax and RhFull to clamp the depth and form the ratios, and
 * TablaElementos calls ElementosHidraulicos once per evenly spaced depth.
 */
#include "engine/hydraulic_elements.h"

#include "engine/geometry.h"

#include <algorithm>

namespace tubrix::engine {

FullSection SeccionLlena(double WN, double n, double i)
{
    return SeccionLlena(WN, Friction::manning(n), i);
}

FullSection SeccionLlena(double WN, const Friction& friction, double i)
{
    // Amax, PmFull and RhFull come from the geometry at the law's full depth rather than at HN, so
    // ARatio and RhRatio are exactly 1 when a row is evaluated at yFull.
    FullSection f;
    f.WN = WN;
    f.friction = friction;
    f.i = i;
    f.HN = AlturaOvoide(WN);
    const ReferenceState full = friction.full(WN, i);
    f.yFull = full.y;
    const SectionGeometry g = GeometriaOvoide(WN, f.yFull);
    f.Amax = g.A;
    f.PmFull = g.Pm;
    f.RhFull = RadioHidraulico(g.A, g.Pm);
    f.Qll = full.Q;
    f.vll = full.v;
    return f;
}

ElementRow ElementosHidraulicos(const FullSection& full, double y)
{
    ElementRow r;
    r.y = std::clamp(y, 0.0, full.yFull);
    // Uses the unclamped y so that any depth at or above yFull reports 1, although the clamped
    // depth yFull divided by HN falls a hair short of 1.
    r.yRatio = y >= full.yFull ? 1.0 : r.y / full.HN;
    if (r.y <= 0)
        return r; // an empty section: every element is 0
    const SectionGeometry g = GeometriaOvoide(full.WN, r.y);
    r.A = g.A;
    r.Pm = g.Pm;
    r.T = g.T;
    r.Rh = RadioHidraulico(g.A, g.Pm);
    r.v = full.friction.velocityOrZero(full.i, r.Rh);
    r.Q = CaudalDesdeVelocidad(r.v, g.A);
    r.F = NumeroFroude(r.v, ProfundidadHidraulica(g.T, g.A));
    r.E = EnergiaEspecifica(r.v, r.y);
    r.QRatio = r.Q / full.Qll;
    r.vRatio = r.v / full.vll;
    r.ARatio = r.A / full.Amax;
    r.RhRatio = r.Rh / full.RhFull;
    r.tau = TensionTangencial(r.Rh, full.i);
    return r;
}

std::vector<ElementRow> TablaElementos(const FullSection& full, int points)
{
    std::vector<ElementRow> rows;
    rows.reserve(static_cast<size_t>(std::max(points, 2)));
    const int last = std::max(points, 2) - 1;
    for (int k = 0; k <= last; ++k)
        rows.push_back(ElementosHidraulicos(full, k == last ? full.yFull : full.HN * k / last));
    return rows;
}

} // namespace tubrix::engine
