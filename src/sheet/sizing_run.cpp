/*
 * Runs a pipe sizing from a request given in shown units. The request is first cast as a
 * shown-unit record, so the same section checks and messages as the calculation methods apply. The
 * discharges, slope, roughness, widths and criteria are then converted to calculation units and
 * passed to the engine's sizing routine. Every refusal returns an outcome with done false and only
 * its status set. Success sets done and the calculated status.
 */
#include "sheet/sizing_run.h"

#include "engine/fault.h"
#include "sheet/record_units.h"
#include "sheet/status_texts.h"
#include "sheet/validation.h"

#include <algorithm>

namespace tubrix::sheet {

const std::vector<double>& standardSizes()
{
    // Built once, on first use; the values are widths in metres.
    static const std::vector<double> sizes = {0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4};
    return sizes;
}

namespace {

SizingOutcome refused(std::string status)
{
    SizingOutcome outcome;
    outcome.status = std::move(status);
    return outcome;
}

} // namespace

SizingOutcome runSizing(const SizingRequest& request, const units::FactoresUnidad& factors,
                        const units::UnidadesActuales& current)
{
    using units::Magnitud;
    // The values the methods check, as a record: the smallest width bounds
    // kb.
    engine::HojaCalculo shown;
    // The smallest width is used, so the kb bound is checked against the tightest section: sizes
    // {0.8, 0.6} give WN = 0.6. With no sizes, WN is 0 and the width check refuses the request.
    shown.WN = request.sizes.empty() ? 0 : *std::min_element(request.sizes.begin(), request.sizes.end());
    shown.Q = request.Q;
    shown.i = request.i;
    shown.n = request.n;
    shown.kb = request.kb;
    shown.nu = request.nu;
    shown.friction = request.friction;
    engine::HojaCalculo h = shown;
    // A conversion that produces a non-finite value is reported as bad data.
    if (!toCalculationUnits(h, factors))
        return refused(std::string(status::kBadData));
    // The section checks leave the discharge alone, so it is tested here. The negated comparison
    // also rejects NaN.
    std::optional<Check> failed = validateSection(h);
    if (!failed && !(h.Q > 0))
        failed = Check::Discharge;
    // The message is built from the shown record, so any value it quotes is the one the user
    // entered.
    if (failed)
        return refused(checkStatus(*failed, shown));

    engine::SizingInput input;
    input.Q = h.Q;
    input.i = h.i;
    // The roughness handed on is n under Manning and kb under the other law.
    input.friction = {h.friction, h.friction == engine::FrictionLaw::Manning ? h.n : h.kb, h.nu};
    if (request.Qmin) {
        // Qmin is converted with the discharge factor. It must be positive, with the same message
        // as Q, and no greater than Q.
        input.Qmin = *request.Qmin / factors[Magnitud::Caudal];
        if (!(*input.Qmin > 0))
            return refused(std::string(checkMessage(Check::Discharge)));
        if (*input.Qmin > input.Q)
            return refused(kQminAboveQ);
    }
    std::vector<double> series;
    for (double size : request.sizes)
        series.push_back(size / factors[Magnitud::Geometria]);
    // Sorted after conversion, so the engine receives ascending widths whatever order the user
    // listed them in.
    std::sort(series.begin(), series.end());

    SizingOutcome outcome;
    const double velocity = factors[Magnitud::Velocidad];
    outcome.criteria.maxFilling = request.maxFilling;
    if (request.vmax)
        outcome.criteria.vmax = *request.vmax / velocity;
    if (request.vmin)
        outcome.criteria.vmin = *request.vmin / velocity;
    // Stress uses the factor of the current stress unit, not the FactoresUnidad table.
    if (request.taumin)
        outcome.criteria.taumin = *request.taumin / units::stressUnit(current).factor;
    try {
        outcome.result = engine::Dimensionar(input, series, outcome.criteria);
    } catch (const engine::EngineFault&) {
        // An engine fault during sizing is reported to the user as bad data rather than
        // propagated.
        return refused(std::string(status::kBadData));
    }
    outcome.done = true;
    outcome.status = std::string(status::kCalculated);
    return outcome;
}

} // namespace tubrix::sheet
