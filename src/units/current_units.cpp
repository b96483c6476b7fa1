/*
 * Edits the per-magnitude unit positions and derives from them the conversion factors, the unit
 * names and the stress unit. Both set and setAll check each position against the tables, so an
 * invalid one changes nothing.
 */
#include "units/current_units.h"

namespace tubrix::units {

bool UnidadesActuales::set(const TablasUnidades& tables, Magnitud m, int k)
{
    // Ninguna has no slot to write, and a position the tables do not hold is refused.
    if (m == Magnitud::Ninguna || !tables.isValid(m, k))
        return false;
    m_positions[slot(m)] = static_cast<short>(k);
    return true;
}

void UnidadesActuales::setAll(const TablasUnidades& tables, const std::array<short, kMagnitudeCount>& positions)
{
    for (Magnitud m : kMagnitudes)
        set(tables, m, positions[slot(m)]);
}

FactoresUnidad refreshFactors(const TablasUnidades& tables, const UnidadesActuales& current)
{
    FactoresUnidad f;
    for (Magnitud m : kSheetMagnitudes) {
        const Unidad* unit = tables.find(m, current[m]);
        // Where the tables hold no unit at that position the factor is 1, so values are shown
        // unconverted.
        f.factor[slot(m)] = unit ? unit->Factor : 1.0;
    }
    return f;
}

std::string unitName(const TablasUnidades& tables, const UnidadesActuales& current, Magnitud m)
{
    if (m == Magnitud::Ninguna)
        return {};
    const Unidad* unit = tables.find(m, current[m]);
    return unit ? unit->Nombre : std::string();
}

StressUnit stressUnit(const UnidadesActuales& current)
{
    // Positions 4 to 6 of the lengths' table are ft, in and yd.
    if (current[Magnitud::Geometria] >= 4)
        return {"lbf/ft²", 0.020885434233};
    // Positions 1 to 3 of the lengths' table, and any other below 4, keep N/m² with factor 1.
    return {"N/m²", 1.0};
}

std::array<std::string, kSheetMagnitudeCount> unitNames(const TablasUnidades& tables, const UnidadesActuales& current)
{
    std::array<std::string, kSheetMagnitudeCount> names;
    for (Magnitud m : kSheetMagnitudes)
        names[slot(m)] = unitName(tables, current, m);
    return names;
}

} // namespace tubrix::units
