#include "sheet/second_depth.h"

#include "engine/fault.h"
#include "engine/hydraulics.h"
#include "engine/solvers.h"

namespace tubrix::sheet {

std::optional<double> otherNormalDepth(const engine::HojaCalculo& shown, const units::FactoresUnidad& factors)
{
    // Scaling by the same unit keeps the order of Q, Qll and Qmax: outside
    // [Qll, Qmax] in the shown units there is nothing to search for.
    if (!(shown.Q >= shown.Qll && shown.Q <= shown.Qmax))
        return std::nullopt;
    engine::HojaCalculo h = shown;
    if (!units::toCalculationUnits(h, factors))
        return std::nullopt;
    try {
        const engine::ReferenceState peak = engine::CapacidadMaxima(h.WN, h.n, h.i);
        std::optional<double> other;
        if (h.y <= peak.y) {
            if (const auto upper = engine::CaladoNormalSuperior(h.WN, h.n, h.i, h.Q))
                other = upper->y;
        } else if (h.Q <= peak.Q && h.Q > engine::CapacidadSeccionLlena(h.WN, h.n, h.i).Q) {
            const engine::NormalDepthResult lower = engine::CaladoNormal(h.WN, h.n, h.i, h.Q);
            if (lower.converged)
                other = lower.y;
        }
        if (!other)
            return std::nullopt;
        return *other * factors[units::kCalado];
    } catch (const engine::EngineFault&) {
        return std::nullopt;
    }
}

} // namespace tubrix::sheet
