/*
 * Lists the named fields of a sheet for each friction law and turns them into typed values.
 * buildFields fills a fixed array for one law. fieldsOf keeps one such list per law in
 * function-local statics, and sheetFields exposes a list as a span. sheetValues walks that span,
 * reading each kind from the record or the result. ratingTableValues writes a rating table's
 * summary values, multiplying its lengths, flows and velocities by the current unit factors.
 */
#include "reports/sheet_values.h"

#include "sheet/friction_laws.h"
#include "sheet/rows.h"

#include <array>
#include <utility>

namespace tubrix::reports {

namespace {

using engine::FrictionLaw;

// Friction is counted among these six, although Manning omits it.
constexpr std::size_t kLeadingFields = 6; // method, friction, status, units, Titulo, TipoFlujo
constexpr std::size_t kNumericFields = 33;
// The three extra fields are nu, y2 and tau, so Colebrook uses every slot: 6 + 33 + 3 = 42.
// Manning fills 5 + 33 + 2 = 40.
constexpr std::size_t kMaxFields = kLeadingFields + kNumericFields + 3;

// A fixed array lets each law's list live in static storage without allocating. `size` counts the
// filled entries.
struct FieldList {
    std::array<SheetField, kMaxFields> fields{};
    std::size_t size = 0;
};

FieldList buildFields(FrictionLaw law)
{
    const bool manning = law == FrictionLaw::Manning;
    FieldList list;
    // push writes at `size` with no bound check, so a law's numeric rows must not exceed
    // kNumericFields.
    auto push = [&list](SheetField field) { list.fields[list.size++] = field; };
    push({"method", SheetFieldKind::Method});
    if (!manning)
        push({"friction", SheetFieldKind::Friction});
    push({"status", SheetFieldKind::Status});
    push({"units", SheetFieldKind::Units});
    push({"Titulo", SheetFieldKind::Title});
    push({"TipoFlujo", SheetFieldKind::FlowType});
    for (const sheet::NumericRow& row : sheet::numericRows(law))
        push({row.field, SheetFieldKind::Number, row.member});
    if (!manning)
        push({"nu", SheetFieldKind::Viscosity, &engine::HojaCalculo::nu});
    push({"y2", SheetFieldKind::SecondDepth});
    push({"tau", SheetFieldKind::ShearStress});
    return list;
}

const FieldList& fieldsOf(FrictionLaw law)
{
    // All three lists are built on the first call, whichever law is asked for. C++ guarantees one
    // initialization of each static even across threads.
    static const FieldList manning = buildFields(FrictionLaw::Manning);
    static const FieldList colebrook = buildFields(FrictionLaw::Colebrook);
    static const FieldList dwa = buildFields(FrictionLaw::ColebrookDwa);
    switch (law) {
    // Manning breaks out to the final return, which also covers a value outside the enumeration.
    case FrictionLaw::Manning: break;
    case FrictionLaw::Colebrook: return colebrook;
    case FrictionLaw::ColebrookDwa: return dwa;
    }
    return manning;
}

// Adds a value in place: moving a variant that can hold a vector makes
// GCC 12 warn of uninitialized members that are never read.
template <typename T> void add(std::vector<SheetValue>& values, std::string_view key, T value)
{
    // The entry is filled through this reference before any other emplace_back on the vector,
    // which could move it. T selects the variant alternative, so callers pass exactly int, double,
    // std::string or std::vector<std::string>.
    SheetValue& entry = values.emplace_back();
    entry.key = key;
    entry.value.emplace<T>(std::move(value));
}

std::vector<std::string> unitList(const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    // The names are copied into a vector<string>, the alternative that NamedValue holds.
    const auto names = units::unitNames(tables, current);
    return {names.begin(), names.end()};
}

} // namespace

std::span<const SheetField> sheetFields(FrictionLaw law)
{
    const FieldList& list = fieldsOf(law);
    // The span points into a static list, so it stays valid for the rest of the program.
    return {list.fields.data(), list.size};
}

std::vector<SheetValue> sheetValues(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                                    const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    std::vector<SheetValue> values;
    // Reserving the maximum means no loop iteration has to grow the vector.
    values.reserve(kMaxFields);
    for (const SheetField& field : sheetFields(record.friction)) {
        switch (field.kind) {
        // The braces force the int alternative of NamedValue.
        case SheetFieldKind::Method: add(values, field.key, int{result.method}); break;
        case SheetFieldKind::Friction:
            add(values, field.key, std::string(sheet::frictionLawEntry(record.friction).key));
            break;
        case SheetFieldKind::Status: add(values, field.key, result.status); break;
        case SheetFieldKind::Units: add(values, field.key, unitList(tables, current)); break;
        case SheetFieldKind::Title: add(values, field.key, record.Titulo); break;
        case SheetFieldKind::FlowType: add(values, field.key, record.TipoFlujo); break;
        case SheetFieldKind::Number:
        // Both kinds read the record through the member pointer. For Viscosity that pointer is
        // &HojaCalculo::nu.
        case SheetFieldKind::Viscosity: add(values, field.key, record.*field.member); break;
        case SheetFieldKind::SecondDepth:
            // The other depth that carries the same discharge, where there
            // is one.
            if (result.outcome == sheet::Outcome::Calculated && result.secondDepth)
                add(values, field.key, double{*result.secondDepth});
            break;
        case SheetFieldKind::ShearStress:
            if (result.outcome == sheet::Outcome::Calculated && result.shearStress)
                add(values, field.key, *result.shearStress * units::stressUnit(current).factor);
            break;
        }
    }
    return values;
}

std::vector<SheetValue> ratingTableValues(const RatingTable& table, const units::TablasUnidades& tables,
                                          const units::UnidadesActuales& current)
{
    // Every quantity below except nu is multiplied by the factor for its magnitude. nu is written
    // as stored.
    const units::FactoresUnidad factors = units::refreshFactors(tables, current);
    std::vector<SheetValue> values;
    add(values, "units", unitList(tables, current));
    // Friction, kb and nu appear only off Manning, and between units and HN.
    if (table.friction != FrictionLaw::Manning) {
        add(values, "friction", std::string(sheet::frictionLawEntry(table.friction).key));
        add(values, "kb", table.kb * factors[units::Magnitud::Geometria]);
        add(values, "nu", table.nu);
    }
    add(values, "HN", table.full.HN * factors[units::Magnitud::Geometria]);
    add(values, "Qll", table.full.Qll * factors[units::Magnitud::Caudal]);
    add(values, "vll", table.full.vll * factors[units::Magnitud::Velocidad]);
    add(values, "yQmax", table.peak.y * factors[units::Magnitud::Calado]);
    add(values, "Qmax", table.peak.Q * factors[units::Magnitud::Caudal]);
    // ycrit is written only when the table has one.
    if (table.ycrit)
        add(values, "ycrit", *table.ycrit * factors[units::Magnitud::Calado]);
    return values;
}

} // namespace tubrix::reports
