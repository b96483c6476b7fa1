#include "units/current_units.h"

#include <cmath>

namespace tubrix::units {

using engine::HojaCalculo;

bool UnidadesActuales::set(const TablasUnidades& tables, int m, int k)
{
    if (m < 1 || m > kMagnitudeCount || !tables.isValid(m, k))
        return false;
    m_positions[m - 1] = static_cast<short>(k);
    return true;
}

FactoresUnidad refreshFactors(const TablasUnidades& tables, const UnidadesActuales& current)
{
    FactoresUnidad f;
    for (int m = 1; m <= kSheetMagnitudeCount; ++m) {
        const Unidad* unit = tables.find(m, current[m]);
        f.factor[m - 1] = unit ? unit->Factor : 1.0;
    }
    return f;
}

std::string unitName(const TablasUnidades& tables, const UnidadesActuales& current, int m)
{
    const Unidad* unit = tables.find(m, current[m]);
    return unit ? unit->Nombre : std::string();
}

namespace {

constexpr NumericField kDischarge[] = {&HojaCalculo::Q, &HojaCalculo::K, &HojaCalculo::Qmax, &HojaCalculo::Qll,
                                       &HojaCalculo::ResContinuidad};
constexpr NumericField kVelocity[] = {&HojaCalculo::v, &HojaCalculo::vQmax, &HojaCalculo::vQll, &HojaCalculo::vcrit,
                                      &HojaCalculo::vConj};
constexpr NumericField kGeometry[] = {&HojaCalculo::WN, &HojaCalculo::HN, &HojaCalculo::Pm, &HojaCalculo::Rh};
constexpr NumericField kDepth[] = {&HojaCalculo::y,    &HojaCalculo::T,     &HojaCalculo::L,    &HojaCalculo::hv,
                                   &HojaCalculo::E,    &HojaCalculo::yQmax, &HojaCalculo::yQll, &HojaCalculo::ycrit,
                                   &HojaCalculo::Emin, &HojaCalculo::yConj};
constexpr NumericField kSlope[] = {&HojaCalculo::i, &HojaCalculo::icrit, &HojaCalculo::ResManning};
constexpr NumericField kArea_[] = {&HojaCalculo::A, &HojaCalculo::Amax};

template <typename Op> bool convert(HojaCalculo& record, const FactoresUnidad& factors, Op op)
{
    HojaCalculo converted = record;
    for (int m = 1; m <= kSheetMagnitudeCount; ++m) {
        for (NumericField field : conversionGroup(m)) {
            const double value = op(converted.*field, factors[m]);
            if (!std::isfinite(value))
                return false;
            converted.*field = value;
        }
    }
    record = std::move(converted);
    return true;
}

} // namespace

std::span<const NumericField> conversionGroup(int m)
{
    switch (m) {
    case kCaudal: return kDischarge;
    case kVelocidad: return kVelocity;
    case kGeometria: return kGeometry;
    case kCalado: return kDepth;
    case kPendiente: return kSlope;
    case kArea: return kArea_;
    default: return {};
    }
}

int magnitudeOf(NumericField field)
{
    for (int m = 1; m <= kSheetMagnitudeCount; ++m)
        for (NumericField member : conversionGroup(m))
            if (member == field)
                return m;
    return 0;
}

bool toCalculationUnits(HojaCalculo& record, const FactoresUnidad& factors)
{
    return convert(record, factors, [](double value, double factor) { return value / factor; });
}

bool toShownUnits(HojaCalculo& record, const FactoresUnidad& factors)
{
    return convert(record, factors, [](double value, double factor) { return value * factor; });
}

} // namespace tubrix::units
