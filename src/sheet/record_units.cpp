#include "sheet/record_units.h"

#include "sheet/rows.h"

#include <cmath>

namespace tubrix::sheet {

namespace {

template <typename Op> bool convert(engine::HojaCalculo& record, const units::FactoresUnidad& factors, Op op)
{
    engine::HojaCalculo converted = record;
    for (const NumericRow& row : numericRows()) {
        if (row.magnitude == units::Magnitud::Ninguna)
            continue;
        const double value = op(converted.*row.member, factors[row.magnitude]);
        if (!std::isfinite(value))
            return false;
        converted.*row.member = value;
    }
    record = std::move(converted);
    return true;
}

} // namespace

bool toCalculationUnits(engine::HojaCalculo& record, const units::FactoresUnidad& factors)
{
    return convert(record, factors, [](double value, double factor) { return value / factor; });
}

bool toShownUnits(engine::HojaCalculo& record, const units::FactoresUnidad& factors)
{
    return convert(record, factors, [](double value, double factor) { return value * factor; });
}

} // namespace tubrix::sheet
