#pragma once
// Geometry of the egg-shaped ("ovoid") sewer section.
//
// Glossary (all lengths in metres, areas in square metres):
//   WN  nominal width; B below is the same width
//   HN  nominal height, 1.5 * WN
//   y   flow depth measured from the invert (the lowest point)
//   A   flow area, T top width of the free surface, Pm wetted perimeter
//
// The section is bounded by four tangent circular arcs: the invert arc
// (radius 0.25 B, centre on the axis at height 0.25 B), two side arcs
// (radius 1.5 B, centres at height B and a horizontal distance B beyond the
// axis on the opposite side), and the crown half circle (radius 0.5 B, centre
// at height B). The invert meets the sides at z1 = 0.1 B, the sides meet the
// crown at z2 = B.
//
// Depths at or below zero give an empty section; depths at or above the
// crown give the full area, a top width of 0 and the full perimeter.

namespace tubrix::engine {

// The literal value of pi used by the area and arc formulas.
inline constexpr double kPi = 3.14159265358979;

// Inverse cosine and sine built from the arctangent, in radians; arguments at
// or beyond +-1 are clamped to the ends of the range.
double ArcoCoseno(double x);
double ArcoSeno(double x);

// One circle of radius rho cut by two horizontal chords at distances d1 >= d2
// >= 0 from its centre, on the same side. B (the section width) enters only
// the two side-arc outputs.
struct ArcPieces {
    double S1;           // area of the segment beyond the chord at d1 (m2)
    double Franja;       // side-arc strip between the chords, less the two B-wide rectangles (m2)
    double Media1;       // area between the centre line and the chord at d1 (m2)
    double Cuerda1;      // chord length at d1 (m)
    double AnchoParedes; // distance between the side walls at d2 (m)
    double Arco1;        // arc length of the segment beyond d1 (m)
    double ArcoEntre;    // arc length, both sides, between d2 and d1 (m)
};
ArcPieces GeometriaArco(double B, double rho, double d1, double d2);

struct SectionGeometry {
    double A;  // flow area (m2)
    double T;  // top width (m)
    double Pm; // wetted perimeter (m)
};

// The section of one width, with everything that depends only on the width
// worked out once: the radii, the junction height, the arcs wholly below
// any water in the side and crown zones, the chords at the arcs' centres.
// A depth then costs one chord of one arc instead of up to three whole
// arcs, with the same operations in the same order: at() gives
// GeometriaOvoide's results to the bit, and the same faults. A search on
// the depth makes one and asks it at every trial; it holds no state
// beyond the width and may be shared between threads.
// How a section works out its arcs: once per width (the program), or
// every arc from scratch at every depth (the reference the tests and the
// benchmark compare with).
enum class Arcs { PerWidth, FromScratch };

class Ovoide {
  public:
    explicit Ovoide(double WN, Arcs arcs = Arcs::PerWidth);

    double WN() const { return m_B; }
    SectionGeometry at(double y) const;

    // The angle, half-angle sine and cosine, segment area and arcsine of
    // one horizontal chord of a circle (internal to the geometry).
    struct Chord {
        double theta = 0, sinHalf = 0, cosHalf = 0, S = 0, asin = 0;
    };

  private:
    struct Circle {
        double rho = 0, rho2 = 0, halfDisc = 0;
        Chord centre; // the chord through the centre (distance 0)
    };

    double m_B, m_r, m_R, m_rho, m_z1;
    // Widths whose arcs could overflow or divide by zero take the arcs
    // from scratch at every depth, so that every fault comes where and as
    // it always has.
    bool m_fast = false;
    Circle m_invert, m_sides, m_crown;
    Chord m_sidesTop;       // the side arcs' chord at the invert junction
    ArcPieces m_invertFull; // the invert arc up to its junction
    ArcPieces m_sidesFull;  // the side arcs up to the crown junction
};

// HN = WN * 1.5.
double AlturaOvoide(double WN);

// Area, top width and wetted perimeter at depth y in the section of width WN.
SectionGeometry GeometriaOvoide(double WN, double y);

// The area that GeometriaOvoide gives for depth HN (the caller passes the
// height from AlturaOvoide).
double AreaMaxima(double WN, double HN);

// Height of the junction between the invert arc and the side arcs (0.1 WN).
double AlturaUnionSolera(double WN);

} // namespace tubrix::engine
