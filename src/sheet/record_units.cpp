/*
 * Converts the unit-bearing numeric fields of a record, and the roughness kb, between shown and
 * calculation units. One template does the work for both directions and differs only in the
 * operation applied with each magnitude's factor. Changes are made on a copy, and the copy
 * replaces the record only after every converted value comes out finite.
 */
#include "sheet/record_units.h"

#include "sheet/rows.h"

#include <cmath>

namespace tubrix::sheet {

namespace {

template <typename Op> bool convert(engine::HojaCalculo& record, const units::FactoresUnidad& factors, Op op)
{
    // A copy is used so that a non-finite result, such as a division by a factor of 0, leaves the
    // caller's record exactly as it was.
    engine::HojaCalculo converted = record;
    // The sheet's rows, and the roughness kb, a length under either law.
    auto convertRow = [&](const NumericRow& row) {
        // Rows without a unit (n, PorcY, PorcA and F) keep their value.
        if (row.magnitude == units::Magnitud::Ninguna)
            return true;
        const double value = op(converted.*row.member, factors[row.magnitude]);
        if (!std::isfinite(value))
            return false;
        converted.*row.member = value;
        return true;
    };
    for (const NumericRow& row : numericRows())
        if (!convertRow(row))
            return false;
    // kb is absent from the Manning table that numericRows() returns by default, so it is
    // converted here under either law, as a geometry length.
    if (!convertRow(roughnessRowKb()))
        return false;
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
