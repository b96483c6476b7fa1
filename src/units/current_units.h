#pragma once
// The current units and the conversion of the record.
//
// `UnidadesActuales` holds, per magnitude, the position of the unit the user
// sees; `FactoresUnidad` the factors of those units. The record holds shown
// values except during a calculation and while the units window is open;
// these conversions move it between the two, one magnitude group at a time.

#include "engine/hoja_calculo.h"
#include "units/unit_tables.h"

#include <array>
#include <span>
#include <string>

namespace tubrix::units {

class UnidadesActuales {
  public:
    // m3/s, m/s, mm, m, %, m2, degrees.
    static constexpr std::array<short, kMagnitudeCount> kInitial{1, 1, 3, 1, 2, 1, 2};

    UnidadesActuales() = default;

    short operator[](int m) const { return m_positions[m - 1]; }
    // Sets magnitude m to position k; refuses (returns false, changing
    // nothing) a position that the tables do not hold.
    bool set(const TablasUnidades& tables, int m, int k);
    const std::array<short, kMagnitudeCount>& positions() const { return m_positions; }

    bool operator==(const UnidadesActuales&) const = default;

  private:
    std::array<short, kMagnitudeCount> m_positions = kInitial;
};

// Factors of the current units of magnitudes 1 to 6 (index m - 1).
struct FactoresUnidad {
    std::array<double, kSheetMagnitudeCount> factor{1, 1, 1, 1, 1, 1};
    double operator[](int m) const { return factor[m - 1]; }
};

FactoresUnidad refreshFactors(const TablasUnidades& tables, const UnidadesActuales& current);

// Name of the current unit of magnitude m.
std::string unitName(const TablasUnidades& tables, const UnidadesActuales& current, int m);

// The numeric fields of the record converted by magnitude m, in order.
using NumericField = double engine::HojaCalculo::*;
std::span<const NumericField> conversionGroup(int m);

// Magnitude by which a field converts, 0 for n, F, PorcY and PorcA.
int magnitudeOf(NumericField field);

// Record from shown units into calculation units: every field of group m is
// divided by its factor. Returns false, leaving the record as it was, if a
// value would overflow.
bool toCalculationUnits(engine::HojaCalculo& record, const FactoresUnidad& factors);

// Record from calculation units into shown units (multiplied by the factor).
// Returns false, leaving the record as it was, if a value would overflow.
bool toShownUnits(engine::HojaCalculo& record, const FactoresUnidad& factors);

} // namespace tubrix::units
