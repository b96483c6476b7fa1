// Any finite values in any units through the calculation of any method:
// it always ends (the searches are bounded), never crashes, and never shows
// a value that is not finite. The same values also go straight to the
// engine's method, with no checks in front of it: only EngineFault may
// come out.

#include "engine/fault.h"
#include "engine/methods.h"
#include "sheet/calculation.h"
#include "sheet/rows.h"
#include "units/current_units.h"
#include "units/unit_tables.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;

    std::uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }

    double number()
    {
        double value = 0;
        if (size >= sizeof value) {
            std::memcpy(&value, data, sizeof value);
            data += sizeof value;
            size -= sizeof value;
        }
        return std::isfinite(value) ? value : 0.0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tubrix;
    static const units::TablasUnidades tables = units::CrearTablasUnidades();
    Input in{data, size};
    const int method = in.byte() % (engine::kMethodCount + 1); // 0: no method
    units::UnidadesActuales current;
    for (units::Magnitud m : units::kSheetMagnitudes)
        current.set(tables, m, 1 + in.byte() % tables.NumUnidades(m));
    engine::HojaCalculo record;
    for (const sheet::NumericRow& row : sheet::numericRows())
        record.*row.member = in.number();
    const engine::HojaCalculo given = record;

    const sheet::CalculationResult result =
        sheet::runCalculation(record, method, units::refreshFactors(tables, current));
    for (const sheet::NumericRow& row : sheet::numericRows())
        if (!std::isfinite(record.*row.member))
            __builtin_trap();
    if (result.outcome == sheet::Outcome::Error && !(record == given))
        __builtin_trap(); // an error gives back exactly the values it was given

    engine::HojaCalculo raw = given;
    try {
        engine::RunMethod(method == 0 ? 1 : method, raw);
    } catch (const engine::EngineFault&) {
    }
    return 0;
}
