#include "sheet/calculation.h"

#include "engine/fault.h"
#include "engine/methods.h"
#include "sheet/method_text.h"
#include "sheet/status_texts.h"
#include "sheet/text_encoding.h"

namespace tubrix::sheet {

using engine::HojaCalculo;

namespace {

CalculationResult errorExit(HojaCalculo& record, const HojaCalculo& given, int method, Outcome outcome)
{
    record = given;
    CalculationResult r;
    r.outcome = outcome;
    r.method = method;
    r.status = std::string(outcome == Outcome::NoConvergence ? status::kNoConvergence : status::kBadData);
    return r;
}

} // namespace

CalculationResult runCalculation(HojaCalculo& record, std::string_view methodText, const units::FactoresUnidad& factors)
{
    const HojaCalculo given = record;
    const std::optional<int> method = methodNumber(methodText);
    const int number = method.value_or(0);

    if (!units::toCalculationUnits(record, factors))
        return errorExit(record, given, number, Outcome::Error);

    if (!method) {
        // Nothing to run; the record goes back to the shown units as given.
        record = given;
        CalculationResult r;
        r.outcome = Outcome::NoMethod;
        r.status = std::string(status::kChooseMethod);
        return r;
    }

    try {
        std::optional<Check> failed = validateInputs(number, record);
        if (!failed) {
            engine::RunMethod(number, record);
            failed = validateResults(number, record);
        }
        if (failed) {
            if (!units::toShownUnits(record, factors))
                return errorExit(record, given, number, Outcome::Error);
            CalculationResult r;
            r.outcome = Outcome::CheckFailed;
            r.failedCheck = failed;
            r.method = number;
            r.status = std::string(checkMessage(*failed));
            r.showHeight = *failed == Check::DepthHigh;
            r.refusedRow = checkedRow(*failed, number);
            return r;
        }
    } catch (const engine::EngineFault& fault) {
        return errorExit(record, given, number,
                         fault.kind() == engine::EngineFault::Kind::NoConvergence ? Outcome::NoConvergence
                                                                                  : Outcome::Error);
    }

    if (!units::toShownUnits(record, factors))
        return errorExit(record, given, number, Outcome::Error);
    CalculationResult r;
    r.outcome = Outcome::Calculated;
    r.method = number;
    r.status = std::string(status::kCalculated);
    return r;
}

std::optional<int> readBoxes(const BoxTexts& boxes, const NumberFormat& format, HojaCalculo& record)
{
    record.Titulo = singleLineText(boxes[kTitleRow]);
    record.TipoFlujo = singleLineText(boxes[kFlowTypeRow]);
    for (const NumericRow& row : numericRows()) {
        const std::optional<double> value = parseNumber(boxes[row.row], format);
        if (!value)
            return row.row;
        record.*row.member = *value;
    }
    return std::nullopt;
}

CalculationResult calculateFromBoxes(const BoxTexts& boxes, const NumberFormat& format, std::string_view methodText,
                                     const units::FactoresUnidad& factors, HojaCalculo& record)
{
    if (const std::optional<int> row = readBoxes(boxes, format, record)) {
        CalculationResult r;
        r.outcome = Outcome::Error;
        r.method = methodNumber(methodText).value_or(0);
        r.status = std::string(status::kBadData);
        r.refusedRow = row;
        r.unreadable = numberProblem(boxes[*row], format);
        return r;
    }
    return runCalculation(record, methodText, factors);
}

BoxTexts resultTexts(const HojaCalculo& record, const NumberFormat& format)
{
    BoxTexts texts;
    texts[kFlowTypeRow] = record.TipoFlujo;
    for (const NumericRow& row : numericRows()) {
        const double value = record.*row.member;
        texts[row.row] = row.row == kWidthRow || row.row == kHeightRow ? generalNumberText(value, format)
                                                                       : FormatoNumero(value, format);
    }
    return texts;
}

} // namespace tubrix::sheet
