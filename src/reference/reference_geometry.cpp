/*
 * Computes a section's area, surface width and wetted perimeter at a depth by joining circular
 * pieces: an invert arc, two side arcs and a crown arc, each taken from GeometriaArco afresh on
 * every call.
 */
#include "reference/reference_geometry.h"

#include "engine/fault.h"

namespace tubrix::engine::reference {

namespace {
constexpr double kInvertRadiusFraction = 0.25;
constexpr double kSideRadiusFraction = 1.5;
} // namespace

ArcPieces GeometriaArco(double B, double rho, double d1, double d2)
{
    using checked::div;
    using checked::finite;

    const double rho2 = finite(rho * rho);
    const double halfDisc = kPi * rho2 / 2.0;

    // θ1 is the central angle of the chord at distance d1 from the centre, and S1 is the segment
    // beyond it; for d1 = 0, θ1 = π and S1 is the half-disc πρ²/2.
    const double theta1 = 2.0 * ArcoCoseno(div(d1, rho));
    const double S1 = (theta1 / 2.0) * rho2 - rho2 * std::sin(theta1 / 2.0) * std::cos(theta1 / 2.0);
    const double theta2 = 2.0 * ArcoCoseno(div(d2, rho));
    const double S2 = (theta2 / 2.0) * rho2 - rho2 * std::sin(theta2 / 2.0) * std::cos(theta2 / 2.0);

    ArcPieces p{};
    p.S1 = S1;
    p.Cuerda1 = 2.0 * rho * std::sin(theta1 / 2.0);
    p.Media1 = halfDisc - S1;
    const double media2 = halfDisc - S2;
    // The area between the two chords, less the 2B·(d1 − d2) rectangle.
    p.Franja = finite((p.Media1 - media2) - 2.0 * B * (d1 - d2));
    p.AnchoParedes = finite(2.0 * (rho * std::sin(theta2 / 2.0) - B));
    const double asin1 = ArcoSeno(div(d1, rho));
    p.Arco1 = finite(kPi * rho - 2.0 * rho * asin1);
    p.ArcoEntre = finite(2.0 * (rho * asin1 - rho * ArcoSeno(div(d2, rho))));
    finite(p.S1);
    finite(p.Cuerda1);
    finite(p.Media1);
    return p;
}

SectionGeometry GeometriaOvoide(double WN, double y)
{
    const double B = WN;
    const double r = kInvertRadiusFraction * B;
    const double R = kSideRadiusFraction * B;
    const double rho = B / 2.0;
    const double z1 = AlturaUnionSolera(B);

    if (y <= 0.0)
        return {0.0, 0.0, 0.0};

    // Up to z1 only the invert circle, of radius 0.25·B, is wet; it is cut at r − y from its
    // centre.
    if (y <= z1) {
        const ArcPieces invert = reference::GeometriaArco(B, r, r - y, 0.0);
        return {invert.S1, invert.Cuerda1, invert.Arco1};
    }

    const ArcPieces invert = reference::GeometriaArco(B, r, r - z1, 0.0);
    // Up to B the invert is full to z1, and the side arcs of radius 1.5·B add the strip between
    // heights z1 and y.
    if (y <= B) {
        const ArcPieces sides = reference::GeometriaArco(B, R, B - z1, B - y);
        return {checked::finite(invert.S1 + sides.Franja), sides.AnchoParedes,
                checked::finite(invert.Arco1 + sides.ArcoEntre)};
    }

    // Above B the crown circle of radius B/2 adds its part; at y = 1.5·B, d1 = ρ, so the whole
    // half-disc is added and the width is 0.
    const ArcPieces sides = reference::GeometriaArco(B, R, B - z1, 0.0);
    const ArcPieces crown = reference::GeometriaArco(B, rho, y - B, 0.0);
    return {checked::finite(invert.S1 + sides.Franja + crown.Media1), crown.Cuerda1,
            checked::finite(invert.Arco1 + sides.ArcoEntre + crown.ArcoEntre)};
}

const SolverSet& referenceSolvers()
{
    static constexpr SolverSet kReference{engine::CaladoDesdeFroude, engine::CaladoConjugado, Arcs::FromScratch};
    return kReference;
}

} // namespace tubrix::engine::reference
