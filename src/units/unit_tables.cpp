/*
 * Builds the unit tables: for each magnitude a 1-based list of units, each with a name and a
 * factor, the number of that unit in one calculation unit. find and NumUnidades check the
 * magnitude's number and the position, so out-of-range lookups give null or zero rather than
 * reading outside the tables.
 */
#include "units/unit_tables.h"

namespace tubrix::units {

const Unidad* TablasUnidades::find(Magnitud m, int k) const
{
    const int t = static_cast<int>(m);
    // Positions run from 1 to the magnitude's count; slot 0 of each table is never filled.
    if (t < 1 || t > kMagnitudeCount || k < 1 || k > m_counts[t])
        return nullptr;
    return &m_tables[t][k];
}

int TablasUnidades::NumUnidades(Magnitud m) const
{
    const int t = static_cast<int>(m);
    return t < 1 || t > kMagnitudeCount ? 0 : m_counts[t];
}

void TablasUnidades::add(Magnitud m, std::string_view name, double factor)
{
    const int t = static_cast<int>(m);
    // Pre-incrementing makes the first unit position 1 and stores each unit's own position equal
    // to its slot.
    const int k = ++m_counts[t];
    m_tables[t][k] = Unidad{static_cast<short>(k), std::string(name), factor};
}

TablasUnidades CrearTablasUnidades()
{
    TablasUnidades t;
    using enum Magnitud;
    // A shown value is the calculation value times the factor: 0.02 m³/s shows as 20 l/s with
    // factor 1000.
    t.add(Caudal, "m³/s", 1);
    t.add(Caudal, "l/s", 1000);
    t.add(Caudal, "m³/h", 3600);
    t.add(Caudal, "cfs", 35.31466688);
    t.add(Caudal, "in³/s", 61023.7453);
    t.add(Caudal, "US. gps", 264.17205);
    t.add(Caudal, "m³/min", 60);
    t.add(Caudal, "m³/dia", 86400);
    t.add(Caudal, "cm³/s", 1000000);

    t.add(Velocidad, "m/s", 1);
    t.add(Velocidad, "cm/s", 100);
    t.add(Velocidad, "ft/s", 3.2808399);
    t.add(Velocidad, "in/s", 39.370079);
    t.add(Velocidad, "yd/s", 1.0936133);
    t.add(Velocidad, "m/min", 60);
    t.add(Velocidad, "Km/h", 3.6);
    t.add(Velocidad, "m/h", 3600);
    t.add(Velocidad, "cm/min", 6000);

    // Section geometry and depths have the same lengths in separate tables,
    // so that each can be shown in its own unit.
    for (Magnitud m : {Geometria, Calado}) {
        // Both tables get the same order, so position 4 is ft in each; stressUnit reads lengths at
        // 4 and above as ft, in and yd.
        t.add(m, "m", 1);
        t.add(m, "cm", 100);
        t.add(m, "mm", 1000);
        t.add(m, "ft", 3.2808399);
        t.add(m, "in", 39.370079);
        t.add(m, "yd", 1.0936133);
    }

    t.add(Pendiente, "m/m", 1);
    t.add(Pendiente, "%", 100);
    t.add(Pendiente, "m/Km", 1000);
    t.add(Pendiente, "mm/m", 1000);
    t.add(Pendiente, "ft/ft", 1);
    t.add(Pendiente, "in/ft", 12);

    t.add(Area, "m²", 1);
    t.add(Area, "cm²", 10000);
    t.add(Area, "ft²", 10.76391045);
    t.add(Area, "in²", 1550.00312);
    t.add(Area, "yd²", 1.19599);
    t.add(Area, "mm²", 1000000);

    // The angle names keep their trailing space as stored.
    t.add(Angulo, "Rad ", 1);
    t.add(Angulo, "º ", 57.2957795130823);
    return t;
}

std::string_view magnitudeHeading(Magnitud m)
{
    switch (m) {
    case Magnitud::Caudal: return "Caudales";
    case Magnitud::Velocidad: return "Velocidades";
    case Magnitud::Geometria: return "Geometría";
    case Magnitud::Calado: return "Calados y más";
    case Magnitud::Pendiente: return "Pendientes";
    case Magnitud::Area: return "Areas";
    // Ninguna and Angulo have no list heading and fall through to an empty text.
    case Magnitud::Ninguna:
    case Magnitud::Angulo: break;
    }
    return "";
}

} // namespace tubrix::units
