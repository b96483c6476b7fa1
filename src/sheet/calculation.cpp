#include "sheet/calculation.h"

#include "engine/fault.h"
#include "engine/friction.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/methods.h"
#include "engine/solvers.h"
#include "sheet/method_table.h"
#include "sheet/record_units.h"
#include "sheet/status_texts.h"
#include "text/encoding.h"

#include <cmath>

namespace tubrix::sheet {

using engine::HojaCalculo;

namespace {

std::vector<GivenValue> givenValues(const HojaCalculo& given, int method)
{
    std::vector<GivenValue> values;
    for (int row : inputRows(method))
        values.push_back({row, given.*numericRowAt(row, given.friction)->member});
    return values;
}

CalculationResult errorExit(HojaCalculo& record, const HojaCalculo& given, int method, Outcome outcome,
                            std::string_view text = status::kBadData)
{
    record = given;
    CalculationResult r;
    r.outcome = outcome;
    r.method = method;
    r.given = givenValues(given, method);
    r.status = std::string(text);
    return r;
}

// How a fault of the engine ends the run.
CalculationResult faultExit(HojaCalculo& record, const HojaCalculo& given, int method, engine::EngineFault::Kind kind)
{
    using Kind = engine::EngineFault::Kind;
    switch (kind) {
    case Kind::NoConvergence: return errorExit(record, given, method, Outcome::NoConvergence, status::kNoConvergence);
    case Kind::BeyondSmoothWall:
        return errorExit(record, given, method, Outcome::OutsideLaw, status::kBeyondSmoothWall);
    case Kind::NoTurbulentFlow: return errorExit(record, given, method, Outcome::OutsideLaw, status::kNoTurbulentFlow);
    case Kind::DivisionByZero:
    case Kind::InvalidOperation:
    case Kind::Overflow: break;
    }
    return errorExit(record, given, method, Outcome::Error);
}

// The searches stop on absolute tolerances (1e-11 m3/s, 1e-11 m2, 1e-10
// m3/s, 1e-14 m), which are nothing against ordinary values but not small
// against a discharge of 1e-12 m3/s. A result that lies farther from what
// its search aimed at than this share of it is not a result.
constexpr double kTargetTolerance = 1e-6;

bool near(double value, double target)
{
    return std::fabs(value - target) <= kTargetTolerance * std::fabs(target);
}

// Whether every search of the run reached its target: `aimed` is the record
// in calculation units as the method received it, `found` as it left it.
bool searchesReachedTheirTargets(int method, const HojaCalculo& aimed, const HojaCalculo& found)
{
    // The normal depth carries the given discharge (method 1 rewrites Q
    // with the discharge at the depth found).
    if (method == 1 && !near(found.Q, aimed.Q))
        return false;
    // The depth of the area Q / v (method 4).
    if (method == 4 && !near(found.A, engine::AreaDesdeCaudal(aimed.Q, aimed.v)))
        return false;
    // The depth of the given Froude number carries the given discharge
    // (method 8 keeps Q; its continuity residual is v A - Q).
    if (method == 8 && !near(found.v * found.A, found.Q))
        return false;
    // The critical depth carries the discharge at the Froude number 1.
    const double criticalArea = engine::GeometriaOvoide(found.WN, found.ycrit).A;
    if (!near(found.vcrit * criticalArea, found.Q))
        return false;
    // A conjugate depth that was found has the same specific energy; none
    // found (0 and 0) is the search's own answer.
    if ((found.yConj != 0 || found.vConj != 0) && !near(engine::EnergiaEspecifica(found.vConj, found.yConj), found.E))
        return false;
    return true;
}

// The other normal depth of a calculated record, in the shown depth unit.
// It is sought for the values as shown (and as a file saves them), so that
// the sheet opened again shows the same depth.
std::optional<double> secondDepth(const HojaCalculo& shown, const units::FactoresUnidad& factors)
{
    // Scaling by the same unit keeps the order of Q, Qll and Qmax: outside
    // [Qll, Qmax] in the shown units there is nothing to search for.
    if (!(shown.Q >= shown.Qll && shown.Q <= shown.Qmax))
        return std::nullopt;
    HojaCalculo h = shown;
    if (!toCalculationUnits(h, factors))
        return std::nullopt;
    const std::optional<double> y2 = engine::OtroCaladoNormal(h.WN, engine::Friction::of(h), h.i, h.Q, h.y);
    if (!y2)
        return std::nullopt;
    return *y2 * factors[units::Magnitud::Calado];
}

// The boundary shear stress of a calculated record (N/m2), from the values
// as shown, as the other depth is.
std::optional<double> shearStress(const HojaCalculo& shown, const units::FactoresUnidad& factors)
{
    HojaCalculo h = shown;
    if (!toCalculationUnits(h, factors))
        return std::nullopt;
    return engine::TensionTangencial(h.Rh, h.i);
}

} // namespace

CalculationResult runCalculation(HojaCalculo& record, int method, const units::FactoresUnidad& factors)
{
    const HojaCalculo given = record;
    const bool named = methodDefinition(method) != nullptr;
    const int number = named ? method : 0;

    if (!toCalculationUnits(record, factors))
        return errorExit(record, given, number, Outcome::Error);

    if (!named) {
        // Nothing to run; the record goes back to the shown units as given.
        record = given;
        CalculationResult r;
        r.outcome = Outcome::NoMethod;
        r.status = std::string(status::kChooseMethod);
        return r;
    }

    try {
        engine::Prepared prepared;
        std::optional<Check> failed = validateInputs(number, record, &prepared);
        if (!failed) {
            const HojaCalculo aimed = record;
            engine::RunMethod(number, record, engine::fastSolvers(), prepared);
            // Results that missed their targets are no results: checked
            // before the checks of the results read them.
            if (!searchesReachedTheirTargets(number, aimed, record))
                return errorExit(record, given, number, Outcome::Imprecise, status::kImprecise);
            failed = validateResults(number, record);
        }
        if (failed) {
            if (!toShownUnits(record, factors))
                return errorExit(record, given, number, Outcome::Error);
            CalculationResult r;
            r.outcome = Outcome::CheckFailed;
            r.failedCheck = failed;
            r.method = number;
            r.status = checkStatus(*failed, record);
            r.showHeight = *failed == Check::DepthHigh;
            r.refusedRow = checkedRow(*failed, number);
            r.given = givenValues(given, number);
            return r;
        }
    } catch (const engine::EngineFault& fault) {
        return faultExit(record, given, number, fault.kind());
    }

    if (!toShownUnits(record, factors))
        return errorExit(record, given, number, Outcome::Error);
    CalculationResult r;
    r.outcome = Outcome::Calculated;
    r.method = number;
    r.status = std::string(status::kCalculated);
    r.secondDepth = secondDepth(record, factors);
    r.shearStress = shearStress(record, factors);
    r.given = givenValues(given, number);
    return r;
}

std::optional<int> readBoxes(const BoxTexts& boxes, const NumberFormat& format, HojaCalculo& record)
{
    record.Titulo = text::singleLineText(boxes[kTitleRow]);
    record.TipoFlujo = text::singleLineText(boxes[kFlowTypeRow]);
    for (const NumericRow& row : numericRows(record.friction)) {
        const std::optional<double> value = parseNumber(boxes[row.row], format);
        if (!value)
            return row.row;
        record.*row.member = *value;
    }
    return std::nullopt;
}

CalculationResult calculateFromBoxes(const BoxTexts& boxes, const NumberFormat& format, int method,
                                     const units::FactoresUnidad& factors, HojaCalculo& record)
{
    if (const std::optional<int> row = readBoxes(boxes, format, record)) {
        CalculationResult r;
        r.outcome = Outcome::Error;
        r.method = methodDefinition(method) ? method : 0;
        r.status = std::string(status::kBadData);
        r.refusedRow = row;
        r.unreadable = numberProblem(boxes[*row], format);
        return r;
    }
    return runCalculation(record, method, factors);
}

BoxTexts resultTexts(const HojaCalculo& record, const NumberFormat& format)
{
    BoxTexts texts;
    texts[kFlowTypeRow] = record.TipoFlujo;
    for (const NumericRow& row : numericRows(record.friction)) {
        const double value = record.*row.member;
        texts[row.row] = row.row == kWidthRow || row.row == kHeightRow ? generalNumberText(value, format)
                                                                       : FormatoNumero(value, format);
    }
    return texts;
}

} // namespace tubrix::sheet
