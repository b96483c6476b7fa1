/*
 * Validates a record in calculation units by running a list of steps, each either a bound check or
 * an engine routine, and stopping at the first that fails. The section checks and each method's
 * sequence from the method table both go through runSequence. Under Prandtl–Colebrook, runSequence
 * first runs the width, the viscosity and, where the method gives it, the roughness kb. It then
 * skips the Manning width and roughness steps. Routines write their results into the record and
 * note in a Prepared what they computed, and two bound checks may also adjust the record. A Check
 * then maps to its message, its status text and the box it refers to.
 */
#include "sheet/validation.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/methods.h"
#include "engine/solvers.h"
#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace tubrix::sheet {

using engine::HojaCalculo;

// Every enumerator has a case. The final empty string is reached only by a value outside the
// enumeration.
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
    case Check::KbLow: return "La rugosidad kb no puede ser negativa";
    case Check::KbHigh: return "La rugosidad kb ha de ser inferior a WN/20";
    case Check::Viscosity: return "La viscosidad cinemática ha de ser superior a 0";
    }
    return "";
}

// Only the kb and viscosity checks append values, taken from the shown record so they match what
// the user typed. KbHigh quotes both kb and WN/20.
std::string checkStatus(Check check, const HojaCalculo& shown)
{
    const std::string message(checkMessage(check));
    auto text = [](double value) { return generalNumberText(value, NumberFormat::point()); };
    switch (check) {
    case Check::KbLow: return message + " (kb = " + text(shown.kb) + ")";
    case Check::KbHigh: return message + " (kb = " + text(shown.kb) + ", WN/20 = " + text(shown.WN / 20) + ")";
    case Check::Viscosity: return message + " (ν = " + text(shown.nu) + " m²/s)";
    default: return message;
    }
}

namespace {

// The slope is a fraction, so 0.1 corresponds to the 10 % in the message.
constexpr double kMaxSlope = 0.1;
constexpr double kMinRoughness = 0.0001;
constexpr double kMaxRoughness = 0.3;
constexpr double kMaxFilling = 100;
// The depth nudge is a fraction of the depth, while the filling nudge is subtracted in percentage
// points.
constexpr double kDepthNudge = 1e-15;   // relative
constexpr double kFillingNudge = 1e-11; // percentage points

using enum Check;
using enum Routine;
// The section alone, for the hydraulic elements: width, roughness, slope.
constexpr CheckStep kSection[] = {Width, RoughnessLow, RoughnessHigh, SlopeLow, SlopeHigh};

// Returns false for routine steps, because get_if yields null when the variant holds a Routine.
bool isRoughnessCheck(const CheckStep& step)
{
    const Check* check = std::get_if<Check>(&step);
    return check && (*check == Check::RoughnessLow || *check == Check::RoughnessHigh);
}

bool isWidthCheck(const CheckStep& step)
{
    const Check* check = std::get_if<Check>(&step);
    return check && *check == Check::Width;
}

// Takes the record by non-const reference because DepthHigh may lower y or set HN.
bool withinBound(Check check, HojaCalculo& h)
{
    switch (check) {
    case Check::Width: return h.WN > 0;
    case Check::SlopeLow: return h.i > 0;
    case Check::SlopeHigh: return h.i <= kMaxSlope;
    case Check::RoughnessLow: return h.n > kMinRoughness;
    case Check::RoughnessHigh: return h.n <= kMaxRoughness;
    case Check::Discharge: return h.Q > 0;
    case Check::Velocity: return h.v > 0;
    case Check::Froude: return h.F > 0;
    case Check::DepthLow: return h.y > 0;
    case Check::DepthHigh: {
        // A depth exactly at the crown is lowered by a relative 1e-15, where
        // the top width is still positive; a larger one is refused, and the
        // height is set for the window to show.
        const double height = engine::checked::finite(1.5 * h.WN);
        // The comparison is exact. For example, WN = 1.0 gives a height of 1.5, and a depth of
        // exactly 1.5 becomes 1.5 − 1.5e-15.
        if (height == h.y) {
            h.y = h.y - h.y * kDepthNudge;
            return true;
        }
        if (height > h.y)
            return true;
        // On refusal, HN is filled in so the window can show the height the depth exceeded.
        h.HN = engine::AlturaOvoide(h.WN);
        return false;
    }
    case Check::FillingLow: return h.PorcY > 0;
    case Check::FillingHigh: return h.PorcY <= kMaxFilling;
    // Always passes. A failed capacity comparison comes from the DischargeFits and AreaFits
    // routines instead.
    case Check::Capacity: return true; // compared by the routines that compute the capacity
    case Check::KbLow: return h.kb >= 0;
    case Check::KbHigh: return h.kb <= h.WN * kMaxRelativeKb;
    // NaN fails the comparison with 0, and isfinite rejects infinity.
    case Check::Viscosity: return h.nu > 0 && std::isfinite(h.nu);
    }
    return true;
}

// Runs one routine; returns Check::Capacity when a capacity comparison fails.
// What it works out for the method is noted in `prepared`.
std::optional<Check> run(Routine routine, HojaCalculo& h, engine::Prepared& prepared)
{
    switch (routine) {
    case Routine::FillingNudge:
        // A filling of exactly 100 becomes 100 − 1e-11, which keeps the top width positive.
        if (h.PorcY == kMaxFilling)
            h.PorcY = h.PorcY - kFillingNudge;
        break;
    // The maximum is computed through the record's friction law. The Peak stored in prepared
    // records the width, law, roughness, viscosity and slope that produced it, alongside the
    // result.
    case Routine::MaxCapacity: {
        const engine::Friction friction = engine::Friction::of(h);
        const engine::ReferenceState peak = friction.maximum(h.WN, h.i);
        h.yQmax = peak.y;
        h.Qmax = peak.Q;
        h.vQmax = peak.v;
        prepared.peak = engine::Prepared::Peak{h.WN, h.friction, friction.roughness(), h.nu, h.i, peak};
        break;
    }
    case Routine::Height: h.HN = engine::AlturaOvoide(h.WN); break;
    case Routine::DepthFromFilling:
        h.y = engine::CaladoDesdePorcentaje(h.PorcY, h.WN);
        prepared.depth = true;
        break;
    case Routine::DepthFromFroude: {
        // The depth is written even when the search does not converge. The routine then throws
        // NoConvergence, which the caller must catch.
        const engine::SolverResult depth = engine::CaladoDesdeFroude(h.WN, h.Q, h.F);
        h.y = depth.y;
        if (!depth.converged)
            throw engine::EngineFault(engine::EngineFault::Kind::NoConvergence);
        prepared.depth = true;
        break;
    }
    case Routine::Geometry: {
        const engine::SectionGeometry g = engine::GeometriaOvoide(h.WN, h.y);
        h.A = g.A;
        h.T = g.T;
        h.Pm = g.Pm;
        prepared.geometry = true;
        break;
    }
    case Routine::AreaFromDischarge: h.A = engine::AreaDesdeCaudal(h.Q, h.v); break;
    case Routine::MaxArea: h.Amax = engine::AreaMaxima(h.WN, h.HN); break;
    // Compares against whatever Qmax the record holds, so a MaxCapacity step must come earlier in
    // the same sequence.
    case Routine::DischargeFits:
        if (h.Q > h.Qmax)
            return Check::Capacity;
        break;
    case Routine::AreaFits:
        // Likewise, this compares against the Amax that a MaxArea step has written.
        if (h.A > h.Amax)
            return Check::Capacity;
        break;
    }
    return std::nullopt;
}

std::optional<Check> run(CheckStep step, HojaCalculo& h, engine::Prepared& prepared)
{
    // A bound check returns itself on failure; a routine returns only Capacity.
    if (const Check* check = std::get_if<Check>(&step))
        return withinBound(*check, h) ? std::nullopt : std::optional<Check>(*check);
    return run(std::get<Routine>(step), h, prepared);
}

// Under Prandtl–Colebrook, the checks that come first: the width, the
// viscosity and, where the method is given it, the roughness kb, before
// any routine evaluates the law with them.
std::optional<Check> lawChecks(HojaCalculo& record, bool roughnessGiven)
{
    // The law entry supplies the roughness checks. Anything the steps prepare is discarded into a
    // local Prepared.
    const FrictionLawEntry& law = frictionLawEntry(record.friction);
    std::vector<CheckStep> steps{Check::Width, Check::Viscosity};
    if (roughnessGiven)
        steps.insert(steps.end(), law.roughnessChecks.begin(), law.roughnessChecks.end());
    engine::Prepared unused;
    for (const CheckStep& step : steps)
        if (const std::optional<Check> failed = run(step, record, unused))
            return failed;
    return std::nullopt;
}

// A method's (or the section's) sequence under the record's law: as it
// stands under Manning; under Prandtl–Colebrook after the law's checks,
// without the width and roughness bounds they have made.
std::optional<Check> runSequence(std::span<const CheckStep> steps, HojaCalculo& record, engine::Prepared& prepared)
{
    // Under Manning the sequence runs exactly as listed.
    const bool manning = record.friction == engine::FrictionLaw::Manning;
    if (!manning)
        if (const std::optional<Check> failed =
                lawChecks(record, std::any_of(steps.begin(), steps.end(), isRoughnessCheck)))
            return failed;
    for (const CheckStep& step : steps) {
        // These steps are skipped because the law's checks already made them: width, and the n
        // bounds, which would wrongly test n instead of kb.
        if (!manning && (isRoughnessCheck(step) || isWidthCheck(step)))
            continue;
        if (const std::optional<Check> failed = run(step, record, prepared))
            return failed;
    }
    return std::nullopt;
}

} // namespace

std::optional<Check> validateSection(HojaCalculo& record)
{
    engine::Prepared unused;
    // Whatever the section steps prepare is discarded.
    return runSequence(kSection, record, unused);
}

std::optional<int> checkedRow(Check check, int method)
{
    const auto given = [method](const char* field) -> std::optional<int> {
        // The lookup uses the Manning table. Box 4 holds n under Manning and kb under the other
        // law, so the kb checks below also map to the "n" row.
        const int row = numericRowNamed(field)->row;
        const std::span<const int> inputs = inputRows(method);
        // A value the method computes rather than receives has no box to point to.
        if (std::find(inputs.begin(), inputs.end(), row) == inputs.end())
            return std::nullopt;
        return row;
    };
    switch (check) {
    case Check::Width: return given("WN");
    case Check::SlopeLow:
    case Check::SlopeHigh: return given("i");
    case Check::RoughnessLow:
    case Check::RoughnessHigh:
    case Check::KbLow:
    case Check::KbHigh: return given("n");
    case Check::Discharge: return given("Q");
    case Check::Velocity: return given("v");
    case Check::Froude: return given("F");
    case Check::DepthLow:
    case Check::DepthHigh: return given("y");
    case Check::FillingLow:
    case Check::FillingHigh: return given("PorcY");
    case Check::Capacity: {
        // The given discharge is preferred; failing that, the given velocity.
        const std::optional<int> discharge = given("Q");
        return discharge ? discharge : given("v");
    }
    // The viscosity has no box on the sheet, so there is nothing to return.
    case Check::Viscosity: break; // not a box of the sheet
    }
    return std::nullopt;
}

std::optional<Check> validateInputs(int method, HojaCalculo& record, engine::Prepared* prepared)
{
    const MethodDefinition* entry = methodDefinition(method);
    // An unknown method has no checks, so it passes.
    if (!entry)
        return std::nullopt;
    engine::Prepared unused;
    // When no Prepared is supplied, the notes go into a local and are dropped.
    return runSequence(entry->checks, record, prepared ? *prepared : unused);
}

std::optional<Check> validateResults(int method, const HojaCalculo& record)
{
    // Only method 1 is checked after it runs; all other methods pass.
    if (method == 1 && record.A > record.Amax)
        return Check::Capacity;
    return std::nullopt;
}

} // namespace tubrix::sheet
