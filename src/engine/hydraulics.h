#pragma once
// Closed-form relations of uniform flow in the ovoid section.
//
// Glossary (calculation units):
//   i     bed slope (m/m)             n     Manning's roughness (s/m^(1/3))
//   Q     discharge (m3/s)            v     mean velocity (m/s)
//   A     flow area (m2)              Pm    wetted perimeter (m)
//   Rh    hydraulic radius A/Pm (m)   L     hydraulic depth A/T (m)
//   F     Froude number v/sqrt(g L)   hv    velocity head v^2/2g (m)
//   E     specific energy y + hv (m)  K     conveyance Q/sqrt(i) (m3/s)
// g is 9.81 m/s2 (19.62 is 2g). Every relation goes through the checked
// helpers of engine/fault.h, so a division by zero, a root of a negative
// number or an overflow throws EngineFault instead of returning NaN or inf.

namespace tubrix::engine {

inline constexpr double kGravity = 9.81;
inline constexpr double kTwiceGravity = 19.62;
inline constexpr double kWaterDensity = 1000.0; // kg/m3

double CaladoDesdePorcentaje(double PorcY, double WN);                // y = PorcY * WN * 1.5 / 100
double PorcentajeCalado(double y, double HN);                         // PorcY = y / HN * 100
double PorcentajeArea(double A, double Amax);                         // PorcA = A / Amax * 100
double RadioHidraulico(double A, double Pm);                          // Rh = A / Pm
double ProfundidadHidraulica(double T, double A);                     // L = A / T
double VelocidadManning(double i, double n, double Rh);               // v = i^(1/2) Rh^(2/3) / n
double RugosidadManning(double i, double v, double Rh);               // n = i^(1/2) Rh^(2/3) / v
double RugosidadDesdeCaudal(double A, double Q, double i, double Rh); // n = i^(1/2) Rh^(2/3) A / Q
double PendienteManning(double n, double v, double Rh);               // i = n^2 v^2 / Rh^(4/3)
double CaudalDesdeVelocidad(double v, double A);                      // Q = v A
double VelocidadDesdeCaudal(double Q, double A);                      // v = Q / A
double AreaDesdeCaudal(double Q, double v);                           // A = Q / v
double TensionTangencial(double Rh, double i);                        // tau = rho g Rh i (N/m2)
double NumeroFroude(double v, double L);                              // F = v / sqrt(9.81 L)
double VelocidadDesdeFroude(double F, double L);                      // v = F sqrt(9.81 L)
double AlturaVelocidad(double v);                                     // hv = v^2 / 19.62
double EnergiaEspecifica(double v, double y);                         // E = v^2 / 19.62 + y
double Transporte(double Q, double i);                                // K = Q / sqrt(i)
double ResiduoManning(double n, double v, double Rh, double i);       // n^2 v^2 / Rh^(4/3) - i
double ResiduoContinuidad(double v, double A, double Q);              // v A - Q

// Flow type texts; the same Spanish words in both interface languages.
inline constexpr const char* kSubcritico = "Subcrítico";
inline constexpr const char* kCritico = "Crítico";
inline constexpr const char* kSupercritico = "Supercrítico";

// "Subcrítico", "Crítico" or "Supercrítico"; within 0.0001 of 1 is critical.
const char* TipoDeFlujo(double F);

// A reference state of the section for given n and i: depth, discharge,
// velocity.
struct ReferenceState {
    double y; // m
    double Q; // m3/s
    double v; // m/s
};

// Depth at which Manning's discharge of the ovoid peaks (times WN).
inline constexpr double kMaxDischargeDepthFraction = 1.42942;

// The state of maximum discharge, at the fixed depth 1.42942 WN.
ReferenceState CapacidadMaxima(double WN, double n, double i);

// The state of the full section, a hair (1.5e-15 WN) below the crown so that
// the top width stays positive.
ReferenceState CapacidadSeccionLlena(double WN, double n, double i);

} // namespace tubrix::engine
