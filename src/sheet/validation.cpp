#include "sheet/validation.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"

#include <span>

namespace tubrix::sheet {

using engine::HojaCalculo;

std::string_view checkMessage(Check check)
{
    switch (check) {
    case Check::Width: return "La anchura del ovoide ha de ser superior a 0";
    case Check::SlopeLow: return "La pendiente ha de ser superior al 0%";
    case Check::SlopeHigh: return "La pendiente ha de ser inferior al 10%";
    case Check::RoughnessLow: return "El Nº de Manning ha de ser superior a 0.0001";
    case Check::RoughnessHigh: return "El Nº de Manning ha de ser inferior a 0.3";
    case Check::Discharge: return "El Caudal ha de ser superior a 0";
    case Check::Velocity: return "La velocidad ha de ser superior a 0";
    case Check::Froude: return "El Nº de Froude ha de ser superior a 0";
    case Check::DepthLow: return "El calado ha de ser superior a 0";
    case Check::DepthHigh: return "El calado ha de ser inferior a la altura del ovoide (Compruebe las unidades)";
    case Check::FillingLow: return "El porcentaje de llenado ha de ser superior a 0%";
    case Check::FillingHigh: return "El porcentaje de llenado ha de ser inferior a 100%";
    case Check::Capacity: return "Capacidad insuficiente";
    }
    return "";
}

namespace {

constexpr double kMaxSlope = 0.1;
constexpr double kMinRoughness = 0.0001;
constexpr double kMaxRoughness = 0.3;
constexpr double kMaxFilling = 100;
constexpr double kDepthNudge = 1e-15;   // relative
constexpr double kFillingNudge = 1e-11; // percentage points

// One step of a method's check sequence: a bound, a nudge, or an engine
// routine whose result a later capacity check compares.
enum class Step {
    Width,
    SlopeLow,
    SlopeHigh,
    RoughnessLow,
    RoughnessHigh,
    Discharge,
    Velocity,
    Froude,
    DepthLow,
    DepthHigh, // nudges a depth equal to the height, refuses a larger one
    FillingLow,
    FillingHigh,
    FillingNudge,
    MaxCapacity,       // yQmax, Qmax, vQmax from WN, n, i
    Height,            // HN
    DepthFromFilling,  // y from PorcY
    DepthFromFroude,   // y from Q and F
    Geometry,          // A, T, Pm at y
    AreaFromDischarge, // A = Q / v
    MaxArea,           // Amax
    DischargeFits,     // Q <= Qmax
    AreaFits,          // A <= Amax
};

using enum Step;
constexpr Step kMethod1[] = {MaxCapacity,  Width,         SlopeLow,  SlopeHigh,
                             RoughnessLow, RoughnessHigh, Discharge, DischargeFits};
constexpr Step kMethod2[] = {Width,     RoughnessLow, RoughnessHigh, Discharge, DepthLow,
                             DepthHigh, Height,       Geometry,      MaxArea,   AreaFits};
constexpr Step kMethod3[] = {Width, SlopeLow, SlopeHigh, Discharge, DepthLow, DepthHigh};
constexpr Step kMethod4[] = {Width,  RoughnessLow,      RoughnessHigh, Velocity, Discharge,
                             Height, AreaFromDischarge, MaxArea,       AreaFits};
constexpr Step kMethod5[] = {Width, RoughnessLow, RoughnessHigh, SlopeLow, SlopeHigh, DepthLow, DepthHigh};
constexpr Step kMethod6[] = {Width, SlopeLow, SlopeHigh, Velocity, DepthLow, DepthHigh};
constexpr Step kMethod7[] = {Width, RoughnessLow, RoughnessHigh, Velocity, DepthLow, DepthHigh};
constexpr Step kMethod8[] = {Width,  RoughnessLow,    RoughnessHigh, Discharge, Froude,
                             Height, DepthFromFroude, Geometry,      MaxArea,   AreaFits};
constexpr Step kMethod9[] = {Width, FillingLow, FillingHigh, RoughnessLow, RoughnessHigh, Velocity, FillingNudge};
constexpr Step kMethod10[] = {Width,        RoughnessLow, RoughnessHigh,    Discharge, FillingLow, FillingHigh,
                              FillingNudge, Height,       DepthFromFilling, Geometry,  MaxArea,    AreaFits};
constexpr Step kMethod11[] = {Width, SlopeLow, SlopeHigh, Discharge, FillingLow, FillingHigh, FillingNudge};
constexpr Step kMethod12[] = {Width,     RoughnessLow, RoughnessHigh, SlopeLow,
                              SlopeHigh, FillingLow,   FillingHigh,   FillingNudge};
constexpr Step kMethod13[] = {Width, SlopeLow, SlopeHigh, Velocity, FillingLow, FillingHigh, FillingNudge};

std::span<const Step> sequence(int method)
{
    // The capacity check of method 10 tests the depth of the given filling.
    static constexpr std::span<const Step> kSequences[] = {
        kMethod1, kMethod2, kMethod3,  kMethod4,  kMethod5,  kMethod6,  kMethod7,
        kMethod8, kMethod9, kMethod10, kMethod11, kMethod12, kMethod13,
    };
    if (method < 1 || method > 13)
        return {};
    return kSequences[method - 1];
}

// Runs one step; returns the check that failed, if any.
std::optional<Check> run(Step step, HojaCalculo& h)
{
    auto require = [](bool accepted, Check check) -> std::optional<Check> {
        if (accepted)
            return std::nullopt;
        return check;
    };
    switch (step) {
    case Step::Width: return require(h.WN > 0, Check::Width);
    case Step::SlopeLow: return require(h.i > 0, Check::SlopeLow);
    case Step::SlopeHigh: return require(h.i <= kMaxSlope, Check::SlopeHigh);
    case Step::RoughnessLow: return require(h.n > kMinRoughness, Check::RoughnessLow);
    case Step::RoughnessHigh: return require(h.n <= kMaxRoughness, Check::RoughnessHigh);
    case Step::Discharge: return require(h.Q > 0, Check::Discharge);
    case Step::Velocity: return require(h.v > 0, Check::Velocity);
    case Step::Froude: return require(h.F > 0, Check::Froude);
    case Step::DepthLow: return require(h.y > 0, Check::DepthLow);
    case Step::DepthHigh: {
        const double height = engine::checked::finite(1.5 * h.WN);
        if (height == h.y) {
            h.y = h.y - h.y * kDepthNudge;
            return std::nullopt;
        }
        if (height > h.y)
            return std::nullopt;
        h.HN = engine::AlturaOvoide(h.WN);
        return Check::DepthHigh;
    }
    case Step::FillingLow: return require(h.PorcY > 0, Check::FillingLow);
    case Step::FillingHigh: return require(h.PorcY <= kMaxFilling, Check::FillingHigh);
    case Step::FillingNudge:
        if (h.PorcY == kMaxFilling)
            h.PorcY = h.PorcY - kFillingNudge;
        return std::nullopt;
    case Step::MaxCapacity: {
        const engine::ReferenceState peak = engine::CapacidadMaxima(h.WN, h.n, h.i);
        h.yQmax = peak.y;
        h.Qmax = peak.Q;
        h.vQmax = peak.v;
        return std::nullopt;
    }
    case Step::Height: h.HN = engine::AlturaOvoide(h.WN); return std::nullopt;
    case Step::DepthFromFilling: h.y = engine::CaladoDesdePorcentaje(h.PorcY, h.WN); return std::nullopt;
    case Step::DepthFromFroude: {
        const engine::SolverResult depth = engine::CaladoDesdeFroude(h.WN, h.Q, h.F);
        h.y = depth.y;
        if (!depth.converged)
            throw engine::EngineFault(engine::EngineFault::Kind::NoConvergence);
        return std::nullopt;
    }
    case Step::Geometry: {
        const engine::SectionGeometry g = engine::GeometriaOvoide(h.WN, h.y);
        h.A = g.A;
        h.T = g.T;
        h.Pm = g.Pm;
        return std::nullopt;
    }
    case Step::AreaFromDischarge: h.A = engine::AreaDesdeCaudal(h.Q, h.v); return std::nullopt;
    case Step::MaxArea: h.Amax = engine::AreaMaxima(h.WN, h.HN); return std::nullopt;
    case Step::DischargeFits: return require(!(h.Q > h.Qmax), Check::Capacity);
    case Step::AreaFits: return require(!(h.A > h.Amax), Check::Capacity);
    }
    return std::nullopt;
}

} // namespace

std::optional<Check> validateInputs(int method, HojaCalculo& record)
{
    for (Step step : sequence(method))
        if (const std::optional<Check> failed = run(step, record))
            return failed;
    return std::nullopt;
}

std::optional<Check> validateResults(int method, const HojaCalculo& record)
{
    if (method == 1 && record.A > record.Amax)
        return Check::Capacity;
    return std::nullopt;
}

} // namespace tubrix::sheet
