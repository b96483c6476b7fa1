#include "engine/geometry.h"

#include "engine/fault.h"

#include <cmath>

namespace tubrix::engine {

namespace {
// The invert arc meets the side arcs on the line through their centres, which
// falls at arctan(0.75) below the horizontal.
constexpr double kInvertRadiusFraction = 0.25;
constexpr double kSideRadiusFraction = 1.5;
constexpr double kJunctionTangent = 0.75;
} // namespace

double ArcoCoseno(double x)
{
    if (x >= 1.0)
        return 0.0;
    if (x <= -1.0)
        return kPi;
    return std::atan(-x / std::sqrt(-x * x + 1.0)) + 2.0 * std::atan(1.0);
}

double ArcoSeno(double x)
{
    if (x >= 1.0)
        return kPi / 2.0;
    if (x <= -1.0)
        return -kPi / 2.0;
    return std::atan(x / std::sqrt(-x * x + 1.0));
}

namespace {

using Chord = Ovoide::Chord;

// One chord at distance d from the centre of a circle of radius rho (rho2
// its square): the checked division, the angle, the segment beyond it.
Chord chordOf(double rho, double rho2, double d)
{
    const double q = checked::div(d, rho);
    Chord c;
    c.theta = 2.0 * ArcoCoseno(q);
    c.sinHalf = std::sin(c.theta / 2.0);
    c.cosHalf = std::cos(c.theta / 2.0);
    c.S = (c.theta / 2.0) * rho2 - rho2 * c.sinHalf * c.cosHalf;
    c.asin = ArcoSeno(q);
    return c;
}

// The pieces of an arc between its chords at d1 >= d2, every checked
// operation in the order the arc has always made them.
ArcPieces arcPieces(double B, double rho, double halfDisc, const Chord& c1, const Chord& c2, double d1, double d2)
{
    using checked::finite;
    ArcPieces p{};
    p.S1 = c1.S;
    p.Cuerda1 = 2.0 * rho * c1.sinHalf;
    p.Media1 = halfDisc - c1.S;
    const double media2 = halfDisc - c2.S;
    p.Franja = finite((p.Media1 - media2) - 2.0 * B * (d1 - d2));
    p.AnchoParedes = finite(2.0 * (rho * c2.sinHalf - B));
    p.Arco1 = finite(kPi * rho - 2.0 * rho * c1.asin);
    p.ArcoEntre = finite(2.0 * (rho * c1.asin - rho * c2.asin));
    finite(p.S1);
    finite(p.Cuerda1);
    finite(p.Media1);
    return p;
}

// Beyond this width an arc's square or its strips could overflow.
constexpr double kLargestFastWidth = 1e100;

} // namespace

ArcPieces GeometriaArco(double B, double rho, double d1, double d2)
{
    const double rho2 = checked::finite(rho * rho);
    const double halfDisc = kPi * rho2 / 2.0;
    const Chord c1 = chordOf(rho, rho2, d1);
    const Chord c2 = chordOf(rho, rho2, d2);
    return arcPieces(B, rho, halfDisc, c1, c2, d1, d2);
}

double AlturaOvoide(double WN)
{
    return checked::finite(WN * 1.5);
}

double AlturaUnionSolera(double WN)
{
    const double r = kInvertRadiusFraction * WN;
    return r * (1.0 - std::sin(std::atan(kJunctionTangent)));
}

Ovoide::Ovoide(double WN, Arcs arcs)
    : m_B(WN), m_r(kInvertRadiusFraction * WN), m_R(kSideRadiusFraction * WN), m_rho(WN / 2.0),
      m_z1(AlturaUnionSolera(WN))
{
    if (arcs == Arcs::FromScratch || !(WN > 0.0 && WN <= kLargestFastWidth))
        return;
    auto circle = [](double rho) {
        Circle c;
        c.rho = rho;
        c.rho2 = checked::finite(rho * rho);
        c.halfDisc = kPi * c.rho2 / 2.0;
        c.centre = chordOf(rho, c.rho2, 0.0);
        return c;
    };
    // A width whose own arcs fault (a radius that underflows to 0, a square
    // that overflows) keeps working every arc out from scratch, so that
    // each depth faults where and as it always has.
    try {
        m_invert = circle(m_r);
        m_sides = circle(m_R);
        m_crown = circle(m_rho);
        const double B = m_B;
        m_invertFull = arcPieces(B, m_r, m_invert.halfDisc, chordOf(m_r, m_invert.rho2, m_r - m_z1), m_invert.centre,
                                 m_r - m_z1, 0.0);
        m_sidesTop = chordOf(m_R, m_sides.rho2, B - m_z1);
        m_sidesFull = arcPieces(B, m_R, m_sides.halfDisc, m_sidesTop, m_sides.centre, B - m_z1, 0.0);
        m_fast = true;
    } catch (const EngineFault&) {
    }
}

SectionGeometry Ovoide::at(double y) const
{
    const double B = m_B;
    const double r = m_r;
    const double R = m_R;
    const double rho = m_rho;
    const double z1 = m_z1;

    if (y <= 0.0)
        return {0.0, 0.0, 0.0};

    if (!m_fast) {
        if (y <= z1) {
            const ArcPieces invert = GeometriaArco(B, r, r - y, 0.0);
            return {invert.S1, invert.Cuerda1, invert.Arco1};
        }
        const ArcPieces invert = GeometriaArco(B, r, r - z1, 0.0);
        if (y <= B) {
            const ArcPieces sides = GeometriaArco(B, R, B - z1, B - y);
            return {checked::finite(invert.S1 + sides.Franja), sides.AnchoParedes,
                    checked::finite(invert.Arco1 + sides.ArcoEntre)};
        }
        const ArcPieces sides = GeometriaArco(B, R, B - z1, 0.0);
        const ArcPieces crown = GeometriaArco(B, rho, y - B, 0.0);
        return {checked::finite(invert.S1 + sides.Franja + crown.Media1), crown.Cuerda1,
                checked::finite(invert.Arco1 + sides.ArcoEntre + crown.ArcoEntre)};
    }

    // Only the arc the water surface cuts needs a chord at this depth; the
    // arcs wholly below it are the width's own.
    if (y <= z1) {
        const ArcPieces invert =
            arcPieces(B, r, m_invert.halfDisc, chordOf(r, m_invert.rho2, r - y), m_invert.centre, r - y, 0.0);
        return {invert.S1, invert.Cuerda1, invert.Arco1};
    }
    const ArcPieces& invert = m_invertFull;
    if (y <= B) {
        const ArcPieces sides =
            arcPieces(B, R, m_sides.halfDisc, m_sidesTop, chordOf(R, m_sides.rho2, B - y), B - z1, B - y);
        return {checked::finite(invert.S1 + sides.Franja), sides.AnchoParedes,
                checked::finite(invert.Arco1 + sides.ArcoEntre)};
    }
    const ArcPieces& sides = m_sidesFull;
    const ArcPieces crown =
        arcPieces(B, rho, m_crown.halfDisc, chordOf(rho, m_crown.rho2, y - B), m_crown.centre, y - B, 0.0);
    return {checked::finite(invert.S1 + sides.Franja + crown.Media1), crown.Cuerda1,
            checked::finite(invert.Arco1 + sides.ArcoEntre + crown.ArcoEntre)};
}

SectionGeometry GeometriaOvoide(double WN, double y)
{
    // One depth of a width: working out only the arcs below this depth costs
    // less than working out the width's own first.
    return Ovoide(WN, Arcs::FromScratch).at(y);
}

double AreaMaxima(double WN, double HN)
{
    return GeometriaOvoide(WN, HN).A;
}

} // namespace tubrix::engine
