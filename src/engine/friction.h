#pragma once
// Wall friction of uniform flow: Manning's formula, or the Prandtl–Colebrook
// law with an operational roughness kb.
//
// Glossary (calculation units):
//   kb    operational (equivalent sand) roughness (m)
//   nu    kinematic viscosity of the water (m2/s)
//   Rh    hydraulic radius A/Pm (m); 4 Rh is the hydraulic diameter
//   s     sqrt(2 g 4Rh i), the friction velocity scale of the law (m/s)
//
// The Prandtl–Colebrook velocity, evaluated exactly as written:
//   v = -2 log10( 2.51 nu / (4Rh s) + kb / (14.84 Rh) ) s
// Two treatments of a partly filled section, named so that a user can cite
// them:
//   colebrook      the law at every depth with that depth's Rh;
//   colebrook-dwa  the law for the full section's Rh, scaled to a depth as
//                  v = v_full (Rh / Rh_full)^0.625.
// Under Manning the relations are those of engine/hydraulics.h, called the
// same way, so every Manning result stays the same to the bit.

#include "engine/hoja_calculo.h"
#include "engine/hydraulics.h"

namespace tubrix::engine {

// Water at 10 °C.
inline constexpr double kWaterViscosity = 1.31e-6; // m2/s

// The kinematic viscosity of water at `celsius` (0 to 100 °C), m2/s, by
// Poiseuille's formula: 1.792e-6 / (1 + 0.0337 T + 0.000221 T^2).
double ViscosidadAgua(double celsius);

// The Prandtl–Colebrook velocity at slope i where the hydraulic radius is
// Rh. Throws EngineFault (NoTurbulentFlow) where the law gives no positive
// velocity: a slope or a section too small for turbulent flow.
double VelocidadColebrook(double i, double kb, double nu, double Rh);

// The roughness kb that gives velocity v at slope i and Rh: the law solved
// for kb, a closed form. Negative where v is above what a smooth wall
// allows.
double RugosidadColebrook(double i, double v, double nu, double Rh);

// The slope that gives velocity v (> 0) with roughness kb at Rh: the law
// solved for i. v grows strictly with i, so a bracketed Newton search on
// sqrt(i) always ends; the result is within a relative 1e-14.
double PendienteColebrook(double kb, double v, double nu, double Rh);

// The friction law of a calculation, with its roughness (n, or kb in m)
// and, for Prandtl–Colebrook, the viscosity and (for the DWA treatment) the
// hydraulic radius of the full section of its width.
class Friction {
  public:
    static Friction manning(double n);
    static Friction colebrook(FrictionLaw treatment, double kb, double nu, double WN);
    // The law of a record: its `friction`, with n or kb, nu and WN.
    static Friction of(const HojaCalculo& h);

    FrictionLaw law() const { return m_law; }
    double roughness() const { return m_roughness; }

    // v at slope i where the hydraulic radius is Rh.
    double velocity(double i, double Rh) const;
    // The same, but 0 where Prandtl–Colebrook gives no turbulent flow (a
    // trial depth near the invert): for the searches on the depth.
    double velocityOrZero(double i, double Rh) const;
    // The slope that gives v at Rh.
    double slope(double v, double Rh) const;
    // The roughness (n or kb) that gives v at slope i and Rh; for a
    // discharge Q through area A (Manning keeps its own form of it).
    double roughness(double i, double v, double Rh) const;
    double roughnessFromDischarge(double A, double Q, double i, double Rh) const;
    // The law's slope for v at Rh, less i: the verification residual.
    double residual(double v, double Rh, double i) const;

    // The state of maximum discharge at slope i: under Manning at the fixed
    // depth 1.42942 WN; under Prandtl–Colebrook found as the maximum of
    // Q(y) by a bounded search.
    ReferenceState maximum(double WN, double i) const;
    // The state of the full section, a hair below the crown.
    ReferenceState full(double WN, double i) const;

    // Writes a found roughness into the record's n or kb.
    void store(HojaCalculo& h, double roughness) const;

  private:
    Friction(FrictionLaw law, double roughness, double nu, double RhFull)
        : m_law(law), m_roughness(roughness), m_nu(nu), m_RhFull(RhFull)
    {
    }
    double scaleToDepth(double Rh) const; // (Rh / Rh_full)^0.625 for DWA, 1 otherwise

    FrictionLaw m_law;
    double m_roughness; // n, or kb (m)
    double m_nu;        // m2/s
    double m_RhFull;    // m, for the DWA treatment
};

} // namespace tubrix::engine
