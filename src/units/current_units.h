#pragma once
// The current units: per magnitude, the position of the unit the user sees
// (`UnidadesActuales`), and the factors of those units (`FactoresUnidad`):
// a shown value is the calculation value times its magnitude's factor. The
// sheet converts its record with them (sheet/record_units.h).

#include "units/unit_tables.h"

#include <array>
#include <string>
#include <string_view>

namespace tubrix::units {

class UnidadesActuales {
  public:
    // m3/s, m/s, mm, m, %, m2, degrees.
    static constexpr std::array<short, kMagnitudeCount> kInitial{1, 1, 3, 1, 2, 1, 2};

    UnidadesActuales() = default;

    short operator[](Magnitud m) const { return m_positions[slot(m)]; }
    // Sets magnitude m to position k; refuses (returns false, changing
    // nothing) a position that the tables do not hold.
    bool set(const TablasUnidades& tables, Magnitud m, int k);
    // Sets all seven from positions as files store them (index slot(m));
    // a position the tables do not hold leaves its magnitude as it was.
    void setAll(const TablasUnidades& tables, const std::array<short, kMagnitudeCount>& positions);
    const std::array<short, kMagnitudeCount>& positions() const { return m_positions; }

    bool operator==(const UnidadesActuales&) const = default;

  private:
    std::array<short, kMagnitudeCount> m_positions = kInitial;
};

// Factors of the current units of the six magnitudes of the sheet; a pure
// number's factor is 1.
struct FactoresUnidad {
    std::array<double, kSheetMagnitudeCount> factor{1, 1, 1, 1, 1, 1};
    double operator[](Magnitud m) const
    {
        return m == Magnitud::Ninguna || m == Magnitud::Angulo ? 1.0 : factor[slot(m)];
    }
};

FactoresUnidad refreshFactors(const TablasUnidades& tables, const UnidadesActuales& current);

// Name of the current unit of magnitude m (empty for none).
std::string unitName(const TablasUnidades& tables, const UnidadesActuales& current, Magnitud m);

// Boundary shear stress has no table of its own: it follows the system of
// the lengths, N/m2, or lbf/ft2 where the section is measured in ft, in or
// yd. A shown stress is the stress in N/m2 times the factor.
struct StressUnit {
    std::string_view name;
    double factor;
};
StressUnit stressUnit(const UnidadesActuales& current);

// The names of the current units of the six magnitudes of the sheet.
std::array<std::string, kSheetMagnitudeCount> unitNames(const TablasUnidades& tables, const UnidadesActuales& current);

} // namespace tubrix::units
