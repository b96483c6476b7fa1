/*
 * Turns the command line's given values into a record: FIELD=VALUE assignments, the --units
 * positions, the --friction key and a water temperature. Every refusal throws GivenValueError with
 * a message naming the refused text. Numeric fields are found through the sheet's row table, so
 * the record member written is the one that row points to. Numbers are always read with a point
 * decimal.
 */
#include "sheet/given_values.h"

#include "engine/friction.h"
#include "sheet/friction_laws.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "text/encoding.h"

#include <algorithm>
#include <vector>

namespace tubrix::sheet {

GivenField givenField(std::string_view name)
{
    if (name == "Titulo")
        return {GivenField::Kind::Title};
    if (name == "TipoFlujo")
        return {GivenField::Kind::FlowType};
    if (name == "nu")
        return {GivenField::Kind::Number, &engine::HojaCalculo::nu};
    // "kb" is resolved through its own row instead of the name lookup, and "nu" is handled before
    // either.
    const NumericRow* row = name == "kb" ? &roughnessRowKb() : numericRowNamed(name);
    if (!row)
        throw GivenValueError("unknown field '" + std::string(name) +
                                  "' (fields: WN, n, i, Q, y, v, F, PorcY, kb, nu, Titulo, ...)",
                              GivenValueError::Kind::UnknownField);
    return {GivenField::Kind::Number, row->member};
}

std::string notANumberMessage(std::string_view field, std::string_view text, bool tooLarge)
{
    return "the value of " + std::string(field) + ", '" + std::string(text) + "', is " +
           (tooLarge ? "too large for a number of the calculation" : "not a number");
}

void assign(engine::HojaCalculo& record, const std::string& assignment, std::set<std::string>& given)
{
    // Only the first '=' splits, so "Titulo=a=b" sets the title to "a=b", and an empty value
    // reaches the number parser and is refused there.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        throw GivenValueError("'" + assignment + "' is not FIELD=VALUE");
    const std::string field = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    // Duplicates compare the exact text before '=', so "Q" and "q" count as different names; the
    // name is recorded before it is known to be a field.
    if (!given.insert(field).second)
        throw GivenValueError(field + " is given more than once");
    const GivenField target = givenField(field);
    switch (target.kind) {
    case GivenField::Kind::Title: record.Titulo = text::singleLineText(value); return;
    case GivenField::Kind::FlowType: record.TipoFlujo = text::singleLineText(value); return;
    case GivenField::Kind::Number: break;
    }
    const std::optional<double> number = parseNumber(value, NumberFormat::point());
    if (!number)
        throw GivenValueError(
            notANumberMessage(field, value, numberProblem(value, NumberFormat::point()) == NumberProblem::TooLarge));
    record.*target.member = *number;
}

std::string initialUnitsText()
{
    std::string text;
    for (units::Magnitud m : units::kSheetMagnitudes) {
        if (!text.empty())
            text += ',';
        // Joins the initial position of each sheet magnitude with commas, the example shown in the
        // --units error message.
        text += std::to_string(units::UnidadesActuales::kInitial[units::slot(m)]);
    }
    return text;
}

units::UnidadesActuales parseUnits(const std::string& text, const units::TablasUnidades& tables)
{
    units::UnidadesActuales current;
    // Every comma separates two positions: "1,1,3,1,2,1," has an empty
    // seventh one.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() != static_cast<size_t>(units::kSheetMagnitudeCount))
        throw GivenValueError("--units takes six unit positions separated by commas, e.g. " + initialUnitsText());
    for (units::Magnitud m : units::kSheetMagnitudes) {
        // Each magnitude reads the part at its own slot.
        const std::string& part = parts[units::slot(m)];
        int position = 0;
        // Only one or two ASCII digits pass this test, so stoi never sees a sign, a space or an
        // overflowing value. Whether the position is in range then rests on current.set, and a
        // false result from it gives the same message as text that is not digits.
        const bool digits = !part.empty() && part.size() <= 2 &&
                            std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits)
            position = std::stoi(part);
        if (!digits || !current.set(tables, m, position))
            throw GivenValueError("--units: '" + part + "' is not a unit position of " +
                                  std::string(units::magnitudeHeading(m)) + " (1 to " +
                                  std::to_string(tables.NumUnidades(m)) + ")");
    }
    return current;
}

engine::FrictionLaw parseFriction(const std::string& key)
{
    const FrictionLawEntry* law = frictionLawNamed(key);
    if (!law)
        throw GivenValueError("--friction takes manning, colebrook or colebrook-dwa, not '" + key + "'");
    return law->law;
}

void applyWaterTemperature(engine::HojaCalculo& record, const std::optional<double>& celsius, bool viscosityGiven)
{
    // With no temperature, nu is left as assigned, whether or not it was given.
    if (!celsius)
        return;
    if (viscosityGiven)
        throw GivenValueError("give the viscosity nu or --temperature, not both");
    // Written in negated form, so NaN is refused as well as values outside 0 to 100.
    if (!(*celsius >= 0 && *celsius <= 100))
        throw GivenValueError("--temperature takes a water temperature from 0 to 100 °C");
    // Overwrites nu with the engine's water viscosity for this temperature in Celsius.
    record.nu = engine::ViscosidadAgua(*celsius);
}

} // namespace tubrix::sheet
