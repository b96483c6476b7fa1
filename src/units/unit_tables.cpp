#include "units/unit_tables.h"

namespace tubrix::units {

const Unidad* TablasUnidades::find(int m, int k) const
{
    if (m < 1 || m > kMagnitudeCount || k < 1 || k > m_counts[m])
        return nullptr;
    return &m_tables[m][k];
}

int TablasUnidades::NumUnidades(int m) const
{
    return m < 1 || m > kMagnitudeCount ? 0 : m_counts[m];
}

void TablasUnidades::add(int m, std::string_view name, double factor)
{
    const int k = ++m_counts[m];
    m_tables[m][k] = Unidad{static_cast<short>(k), std::string(name), factor};
}

TablasUnidades CrearTablasUnidades()
{
    TablasUnidades t;
    t.add(kCaudal, "m³/s", 1);
    t.add(kCaudal, "l/s", 1000);
    t.add(kCaudal, "m³/h", 3600);
    t.add(kCaudal, "cfs", 35.31466688);
    t.add(kCaudal, "in³/s", 61023.7453);
    t.add(kCaudal, "US. gps", 264.17205);
    t.add(kCaudal, "m³/min", 60);
    t.add(kCaudal, "m³/dia", 86400);
    t.add(kCaudal, "cm³/s", 1000000);

    t.add(kVelocidad, "m/s", 1);
    t.add(kVelocidad, "cm/s", 100);
    t.add(kVelocidad, "ft/s", 3.2808399);
    t.add(kVelocidad, "in/s", 39.370079);
    t.add(kVelocidad, "yd/s", 1.0936133);
    t.add(kVelocidad, "m/min", 60);
    t.add(kVelocidad, "Km/h", 3.6);
    t.add(kVelocidad, "m/h", 3600);
    t.add(kVelocidad, "cm/min", 6000);

    // Section geometry and depths have the same lengths in separate tables,
    // so that each can be shown in its own unit.
    for (int m : {kGeometria, kCalado}) {
        t.add(m, "m", 1);
        t.add(m, "cm", 100);
        t.add(m, "mm", 1000);
        t.add(m, "ft", 3.2808399);
        t.add(m, "in", 39.370079);
        t.add(m, "yd", 1.0936133);
    }

    t.add(kPendiente, "m/m", 1);
    t.add(kPendiente, "%", 100);
    t.add(kPendiente, "m/Km", 1000);
    t.add(kPendiente, "mm/m", 1000);
    t.add(kPendiente, "ft/ft", 1);
    t.add(kPendiente, "in/ft", 12);

    t.add(kArea, "m²", 1);
    t.add(kArea, "cm²", 10000);
    t.add(kArea, "ft²", 10.76391045);
    t.add(kArea, "in²", 1550.00312);
    t.add(kArea, "yd²", 1.19599);
    t.add(kArea, "mm²", 1000000);

    t.add(kAngulo, "Rad ", 1);
    t.add(kAngulo, "º ", 57.2957795130823);
    return t;
}

std::string_view magnitudeHeading(int m)
{
    switch (m) {
    case kCaudal: return "Caudales";
    case kVelocidad: return "Velocidades";
    case kGeometria: return "Geometría";
    case kCalado: return "Calados y más";
    case kPendiente: return "Pendientes";
    case kArea: return "Areas";
    default: return "";
    }
}

} // namespace tubrix::units
